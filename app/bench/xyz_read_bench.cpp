// Reading a point-cloud text file of the service (".xyz") of 1,000,000
// lines into points, against only finding its lines: reading the same file
// in the same blocks and counting its line feeds with memchr, in the same
// run. And the memory the read takes, against the points' own size: the
// rise of the process's peak resident size during the read.
//   read_ms, line_scan_ms, read_per_line_scan: the reader over the scan
//   peak_MiB, points_MiB, peak_per_points: the read's memory over the points'
// Targets: read_per_line_scan under 2, peak_per_points under 2.
//   build/test/bin/app_xyz_read_bench
#include "scan/library.h"

#include <testsupport/temp_dir.h>

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

// Lines as the service writes them: six numbers with a few decimals.
std::string writeCloud(const testsupport::TempDir& dir, int lines) {
    const std::string path = dir.filePath("cloud.xyz");
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(-120.0, 120.0);
    std::uniform_real_distribution<double> normal(-1.0, 1.0);
    for (int i = 0; i < lines; ++i) {
        std::fprintf(file, "%.4f %.4f %.4f %.5f %.5f %.5f\n", position(random), position(random),
                     position(random) + 120.0, normal(random), normal(random), normal(random));
    }
    std::fclose(file);
    return path;
}

// The baseline: the file's lines found, nothing parsed.
std::size_t scanLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    std::vector<char> block(std::size_t(4) << 20);
    std::size_t lines = 0;
    for (qint64 got; (got = file.read(block.data(), qint64(block.size()))) > 0;) {
        const char* p = block.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    return lines;
}

// VmHWM of /proc/self/status in bytes, after resetting it to the current
// resident size when `reset`.
std::size_t peakResident(bool reset) {
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

std::size_t resident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ReadXyz(benchmark::State& state) {
    const int lines = kSmoke ? 2000 : int(state.range(0));
    testsupport::TempDir dir("xyz-bench");
    const std::string path = writeCloud(dir, lines);
    const QString qpath = QString::fromStdString(path);
    // Warm the page cache for both.
    scanLines(path);

    double best = 1e300;
    double bestScan = 1e300;
    double peakBytes = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        for (int round = 0; round < (kSmoke ? 1 : 5); ++round) {
            std::size_t found = 0;
            bestScan = std::min(bestScan, millisecondsOf([&] { found = scanLines(path); }));
            benchmark::DoNotOptimize(found);
            const std::size_t before = resident();
            peakResident(true);
            std::vector<PointCloudNode::Point> read;
            best =
                std::min(best, millisecondsOf([&] { read = Scan::Library::readXyzFile(qpath); }));
            peakBytes = std::max(peakBytes, double(peakResident(false)) - double(before));
            points = read.size();
        }
    }
    const double pointBytes = double(points) * sizeof(PointCloudNode::Point);
    state.counters["lines"] = lines;
    state.counters["read_ms"] = best;
    state.counters["line_scan_ms"] = bestScan;
    state.counters["read_per_line_scan"] = best / bestScan;
    state.counters["peak_MiB"] = peakBytes / (1 << 20);
    state.counters["points_MiB"] = pointBytes / (1 << 20);
    state.counters["peak_per_points"] = pointBytes > 0 ? peakBytes / pointBytes : 0;
    if (std::size_t(lines) != points) state.SkipWithError("points lost");
}
BENCHMARK(BM_ReadXyz)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
