// Reading G-code files against a plain scan of the same file for its line
// ends, and the memory the toolpath takes per printed line: a synthetic file
// of 200 MB, 4,000,000 printed lines over 1,000 layers, and files of about
// 20 MB and 90 MB that prusa-slicer makes from spheres at the start of the
// run (LAYERSCOPE_BENCH_CACHE=<folder> keeps them there for later runs).
//   layerscope_gcode_bench --benchmark_counters_tabular=true

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "bench_files.h"
#include "gcode_reading.h"
#include "layerscope/gcode_file.h"
#include "sliced_gcode_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The file read in pieces of a megabyte, as the reader reads it, and its
// line ends counted with memchr.
size_t scanLineEnds(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::unique_ptr<char[]> piece(new char[1 << 20]);
    size_t lines = 0;
    ssize_t n;
    while ((n = ::read(fd, piece.get(), 1 << 20)) > 0) {
        const char* p = piece.get();
        const char* const end = p + n;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

// The file read on the calling thread alone, line after line.
layerscope::Toolpath readInOrder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    layerscope::PieceReading reading;
    reading.workers = 0;
    layerscope::Toolpath t = layerscope::readGcodeDescriptor(fd, path, reading, {}, nullptr);
    ::close(fd);
    return t;
}

bool samePoints(const layerscope::Toolpath& a, const layerscope::Toolpath& b) {
    for (size_t i = 0; i < a.pointCount(); ++i) {
        const layerscope::ToolpathPoint p = a.point(i), q = b.point(i);
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.flags != q.flags) return false;
    }
    for (size_t l = 0; l < a.layerCount(); ++l) {
        const layerscope::ToolpathLayer& p = a.layer(l);
        const layerscope::ToolpathLayer& q = b.layer(l);
        if (p.firstPoint != q.firstPoint || p.z != q.z || p.height != q.height) return false;
    }
    return true;
}

void BM_ScanForLineEnds(benchmark::State& state) {
    const std::string& path = layerscope_bench::bigFile().path();
    for (auto _ : state) benchmark::DoNotOptimize(scanLineEnds(path));
    state.counters["MB"] = double(layerscope_bench::bigFile().size()) / 1e6;
}
BENCHMARK(BM_ScanForLineEnds)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadGcode(benchmark::State& state) {
    const std::string& path = layerscope_bench::bigFile().path();
    size_t moves = 0, layers = 0;
    for (auto _ : state) {
        const layerscope::Toolpath t = layerscope::readGcodeFile(path);
        moves = t.extrusionCount();
        layers = t.layerCount();
    }
    state.counters["moves"] = double(moves);
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_ReadGcode)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both back to back in every iteration, so that a busy machine slows both
// alike; the best of each is compared. Memory: what the toolpath keeps, and
// the most the heap held while reading, per printed line. `expected` is what
// the file must read as.
void measureReadRatio(benchmark::State& state, const std::string& path,
                      const std::function<bool(const layerscope::Toolpath&)>& expected) {
    double bestScan = 1e9, bestRead = 1e9, keptPerMove = 0, peakPerMove = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(scanLineEnds(path));
        bestScan = std::min(bestScan, secondsSince(start));

        malloc_trim(0);
        const size_t before = heapInUse();
        size_t peak = before;
        start = Clock::now();
        const layerscope::Toolpath t = layerscope::readGcodeFile(
            path, [&](uint64_t, uint64_t) { peak = std::max(peak, heapInUse()); });
        const double read = secondsSince(start);
        bestRead = std::min(bestRead, read);
        state.SetIterationTime(read);
        if (!expected(t)) state.SkipWithError("the file did not read back whole");
        const double moves = double(std::max<size_t>(1, t.extrusionCount()));
        keptPerMove = double(t.memoryBytes()) / moves;
        peakPerMove = double(std::max(peak, heapInUse()) - before) / moves;
    }
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.counters["scan_ms"] = bestScan * 1e3;
    state.counters["read_ms"] = bestRead * 1e3;
    state.counters["time_ratio"] = bestRead / bestScan;
    state.counters["kept_B_per_move"] = keptPerMove;
    state.counters["peak_B_per_move"] = peakPerMove;
}

void BM_ReadRatio(benchmark::State& state) {
    measureReadRatio(state, layerscope_bench::bigFile().path(), [](const layerscope::Toolpath& t) {
        return t.extrusionCount() == size_t(layerscope_bench::layerCount()) *
                                         size_t(layerscope_bench::linesPerLayer()) &&
               t.layerCount() == size_t(layerscope_bench::layerCount());
    });
}
BENCHMARK(BM_ReadRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The same for files prusa-slicer makes, of about as many megabytes as the
// argument says; they must read as they read on one thread.
void BM_ReadRatioSliced(benchmark::State& state) {
    const layerscope_bench::SlicedGcodeFile& file =
        layerscope_bench::slicedFile(int(state.range(0)));
    if (!file.note().empty()) state.SetLabel(file.note());
    const layerscope::Toolpath inOrder = readInOrder(file.path());
    measureReadRatio(state, file.path(), [&](const layerscope::Toolpath& t) {
        return t.pointCount() == inOrder.pointCount() && t.layerCount() == inOrder.layerCount() &&
               t.extrusionCount() == inOrder.extrusionCount() &&
               t.lineCount() == inOrder.lineCount() &&
               t.ignoredLineCount() == inOrder.ignoredLineCount() &&
               t.extrudersUsed() == inOrder.extrudersUsed() && samePoints(t, inOrder);
    });
}
BENCHMARK(BM_ReadRatioSliced)
    ->Arg(20)
    ->Arg(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
