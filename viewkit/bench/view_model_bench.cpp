#include <benchmark/benchmark.h>

#include <QQuaternion>

#include "viewkit/view_model.h"

namespace {

void setUp(Vantrell::ViewModel& view) {
    view.setZoom(0.25);
    view.resize(1280, 960);
    view.setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -20) *
                     QQuaternion::fromAxisAndAngle(0, 0, 1, 168));
}

// What a drag does on every mouse move: unproject the pointer with the camera
// unchanged since the last move.
void BM_ScreenToWorldSteadyCamera(benchmark::State& state) {
    Vantrell::ViewModel view;
    setUp(view);
    double x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 1;
        benchmark::DoNotOptimize(view.screenToWorldFlipped(QPointF(x, 400), 0.9));
    }
}
BENCHMARK(BM_ScreenToWorldSteadyCamera);

// The same with the camera moving between calls, so the inverses are taken
// every time: the cost the steady case saves.
void BM_ScreenToWorldMovingCamera(benchmark::State& state) {
    Vantrell::ViewModel view;
    setUp(view);
    double x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 1;
        view.setTranslation(QVector3D(float(x) * 0.01f, 0, 0));
        benchmark::DoNotOptimize(view.screenToWorldFlipped(QPointF(x, 400), 0.9));
    }
}
BENCHMARK(BM_ScreenToWorldMovingCamera);

void BM_WorldToScreen(benchmark::State& state) {
    Vantrell::ViewModel view;
    setUp(view);
    float x = 0;
    for (auto _ : state) {
        x = x > 100 ? -100 : x + 0.5f;
        benchmark::DoNotOptimize(view.worldToScreenFlipped(QVector3D(x, 20, 10)));
    }
}
BENCHMARK(BM_WorldToScreen);

}  // namespace

BENCHMARK_MAIN();
