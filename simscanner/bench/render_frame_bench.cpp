// The time of one frame of the simulated scanner's camera, the sample vase
// on the turntable and both lasers on, at the live view's sizes; a program's
// synthetic camera draws 30 of them a second on one core. Its baseline in
// the same run: writing every pixel of a frame once and clearing a depth
// buffer of the same size, the least any frame costs. Counters: the best
// render_ms and clear_ms, their ratio, and how many frames fit the 33 ms of
// one frame at 30 fps. The PNG encoding of a capture is timed alike.
//
//   simscanner_render_bench --benchmark_counters_tabular=true

#include <simscanner/png.h>
#include <simscanner/renderer.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// SUITE_BENCH_SMOKE (the tests' smoke run): a small frame only.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

void BM_RenderFrame(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const simscanner::Scene scene =
        simscanner::makeScene(width, height, simscanner::sampleObject());
    simscanner::Renderer renderer;
    simscanner::Image frame;
    std::vector<float> depth(std::size_t(width) * height);
    simscanner::Image plain;
    plain.resize(width, height);
    double bestRender = 1e9;
    double bestClear = 1e9;
    float angle = 0;
    for (auto _ : state) {
        // Back to back, so that a busy machine slows both alike.
        Clock::time_point start = Clock::now();
        std::fill(depth.begin(), depth.end(), 0.0f);
        std::fill(plain.rgb.begin(), plain.rgb.end(), std::uint8_t(14));
        benchmark::DoNotOptimize(depth.data());
        benchmark::DoNotOptimize(plain.rgb.data());
        bestClear = std::min(bestClear, secondsSince(start));

        start = Clock::now();
        renderer.render(scene, simscanner::kBothLasers, angle, 0, frame);
        benchmark::DoNotOptimize(frame.rgb.data());
        const double render = secondsSince(start);
        bestRender = std::min(bestRender, render);
        state.SetIterationTime(render);
        angle += 3;
    }
    state.counters["triangles"] =
        double(scene.object.triangleCount() + scene.turntable.triangleCount());
    state.counters["render_ms"] = bestRender * 1e3;
    state.counters["clear_ms"] = bestClear * 1e3;
    state.counters["render_per_clear"] = bestRender / bestClear;
    state.counters["frames_per_33ms"] = (1.0 / 30) / bestRender;
}

void BM_EncodePng(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const simscanner::Scene scene =
        simscanner::makeScene(width, height, simscanner::sampleObject());
    const simscanner::Image frame = simscanner::renderFrame(scene, simscanner::kBothLasers, 0, 0);
    simscanner::Renderer renderer;
    simscanner::Image again;
    double bestRender = 1e9;
    double bestEncode = 1e9;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        renderer.render(scene, simscanner::kBothLasers, 0, 0, again);
        benchmark::DoNotOptimize(again.rgb.data());
        bestRender = std::min(bestRender, secondsSince(start));

        start = Clock::now();
        const std::string png = simscanner::encodePng(frame);
        const double encode = secondsSince(start);
        bytes = png.size();
        bestEncode = std::min(bestEncode, encode);
        state.SetIterationTime(encode);
    }
    state.counters["encode_ms"] = bestEncode * 1e3;
    state.counters["render_ms"] = bestRender * 1e3;
    state.counters["encode_per_render"] = bestEncode / bestRender;
    state.counters["png_kB"] = double(bytes) / 1e3;
}

void frameSizes(benchmark::internal::Benchmark* b) {
    if (kSmoke) {
        b->Args({160, 120});
        return;
    }
    b->Args({640, 480})->Args({1280, 720})->Args({1280, 960});
}

BENCHMARK(BM_RenderFrame)->Apply(frameSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Apply(frameSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
