// Reading a 200 MB G-code file of 4,000,000 printed lines over 1,000 layers
// against a plain scan of the same file for its line ends, and the memory the
// toolpath takes per printed line.
//   layerscope_gcode_bench --benchmark_counters_tabular=true

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "bench_files.h"
#include "layerscope/gcode_file.h"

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
// the most the heap held while reading, per printed line.
void BM_ReadRatio(benchmark::State& state) {
    const std::string& path = layerscope_bench::bigFile().path();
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
        const double moves = double(t.extrusionCount());
        if (t.extrusionCount() != size_t(layerscope_bench::layerCount()) *
                                      size_t(layerscope_bench::linesPerLayer()) ||
            t.layerCount() != size_t(layerscope_bench::layerCount())) {
            state.SkipWithError("the file did not read back whole");
        }
        keptPerMove = double(t.memoryBytes()) / moves;
        peakPerMove = double(std::max(peak, heapInUse()) - before) / moves;
    }
    state.counters["scan_ms"] = bestScan * 1e3;
    state.counters["read_ms"] = bestRead * 1e3;
    state.counters["time_ratio"] = bestRead / bestScan;
    state.counters["kept_B_per_move"] = keptPerMove;
    state.counters["peak_B_per_move"] = peakPerMove;
}
BENCHMARK(BM_ReadRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
