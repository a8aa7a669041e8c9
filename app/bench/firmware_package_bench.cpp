// A package file of 64 MB (the image nearly all of it) read by
// FirmwarePackage::fromBytes, against a plain memcpy of the same bytes into a
// buffer made beforehand, and against one into a buffer allocated for it (as
// an image that is kept must land in new memory). Counters:
//   time_ratio        reading time / plain memcpy time
//   time_ratio_fresh  reading time / allocation + memcpy time
//   copies            bytes allocated while reading, per byte of input: each
//                     copy of the image allocates it once, so this counts
//                     the copies (the target is at most 2)
// SUITE_BENCH_SMOKE (the tests' smoke run): a package of 1 MB.
#include "firmware/firmware_package.h"

#include <gallerion_standin/catalogue.h>

#include <json/value.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

// Counts the bytes allocated through operator new (std::string's storage).
namespace {
std::atomic<std::size_t> newBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    newBytes += size;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const std::size_t kImageBytes = kSmoke ? (std::size_t(1) << 20) : (std::size_t(64) << 20);

std::string packageBytes() {
    Json::Value manifest(Json::objectValue);
    manifest["description"] = "Benchmark image";
    manifest["product"] = "Scanner";
    manifest["supported_machines"] = Json::Value(Json::arrayValue);
    manifest["version"] = Json::Value(Json::arrayValue);
    manifest["version"].append(1);
    manifest["format"] = 0;
    std::string image(kImageBytes, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 131 + 7);
    return gallerion_standin::packageFileBytes(manifest, image);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FirmwarePackageFromBytes(benchmark::State& state) {
    const std::string input = packageBytes();
    std::unique_ptr<char[]> warm(new char[input.size()]);
    std::memset(warm.get(), 0, input.size());
    double readSeconds = 0, copySeconds = 0, freshSeconds = 0;
    std::size_t allocated = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::memcpy(warm.get(), input.data(), input.size());
        benchmark::ClobberMemory();
        copySeconds += seconds(Clock::now() - start);

        start = Clock::now();
        {
            std::unique_ptr<char[]> fresh(new char[input.size()]);
            std::memcpy(fresh.get(), input.data(), input.size());
            benchmark::DoNotOptimize(fresh.get());
            benchmark::ClobberMemory();
        }
        freshSeconds += seconds(Clock::now() - start);

        const std::size_t before = newBytes;
        start = Clock::now();
        {
            const FirmwarePackage package = FirmwarePackage::fromBytes(input.data(), input.size());
            benchmark::DoNotOptimize(package.hexData().data());
        }
        const double read = seconds(Clock::now() - start);
        allocated += newBytes - before;
        readSeconds += read;
        state.SetIterationTime(read);
    }
    const double iterations = double(state.iterations());
    state.SetBytesProcessed(std::int64_t(input.size()) * state.iterations());
    state.counters["input_MiB"] = double(input.size()) / (1 << 20);
    state.counters["time_ratio"] = readSeconds / copySeconds;
    state.counters["time_ratio_fresh"] = readSeconds / freshSeconds;
    state.counters["copies"] = double(allocated) / iterations / double(input.size());
}

BENCHMARK(BM_FirmwarePackageFromBytes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 2 : 20);

}  // namespace

BENCHMARK_MAIN();
