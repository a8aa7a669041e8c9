// The live camera picture of the scanner window on the simulated scanner's
// camera at 30 frames a second: the CPU seconds the whole program spends per
// wall second while the picture runs (the frames drawn on the camera's
// thread, handed to the viewfinder and painted turned into the view), and
// the frames painted per second. The baseline, in the same run, is the same
// camera drawing its frames with no viewfinder to show them.
//   cpu_per_wall / frames_per_second: the live picture
//   baseline_cpu_per_wall: drawing the frames alone
//   view_ratio: live picture over drawing alone
// Target: under one core (cpu_per_wall < 1) at 1280 x 720. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/test/bin/app_live_view_bench
#include "scan/camera.h"
#include "scan/camera_widget.h"

#include <simscanner/scene_state.h>

#include <testsupport/temp_dir.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <QApplication>
#include <QCamera>
#include <QEvent>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): a short look at a small picture.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const std::chrono::milliseconds kMeasured(kSmoke ? 300 : 5000);
const std::chrono::milliseconds kWarmUp(kSmoke ? 100 : 1000);

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void runEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A simulated scanner's state file: the sample object, no lasers, 30
// frames a second.
std::string writeState(const testsupport::TempDir& dir, int width, int height) {
    simscanner::SceneState state;
    state.machineName = "23C1:B404:BENCH";
    state.width = width;
    state.height = height;
    state.frameRate = 30;
    const std::string path = dir.path() + "/scene.json";
    std::ofstream(path) << state.toJson();
    return path;
}

struct Measure {
    double cpuPerWall = 0;
    double framesPerSecond = 0;
};

Measure measure(Scan::Camera& camera, const PaintCounter* paints) {
    camera.start();
    runEventLoop(kWarmUp);
    const int paintsBefore = paints == nullptr ? 0 : paints->paints;
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    runEventLoop(kMeasured);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    Measure m;
    m.cpuPerWall = (cpuSeconds() - cpuBefore) / wall;
    if (paints != nullptr) m.framesPerSecond = (paints->paints - paintsBefore) / wall;
    camera.stop();
    return m;
}

void BM_LiveView(benchmark::State& state) {
    const int width = kSmoke ? 160 : int(state.range(0));
    const int height = kSmoke ? 120 : int(state.range(1));
    testsupport::TempDir dir;
    const QByteArray device =
        "synthetic:" + QByteArray::fromStdString(writeState(dir, width, height));
    brindlex::BrindlexQt connection;
    Measure live;
    Measure baseline;
    for (auto _ : state) {
        {
            auto camera = std::make_shared<Scan::Camera>(connection);
            camera->connectToDevice(device);
            baseline = measure(*camera, nullptr);
        }
        auto camera = std::make_shared<Scan::Camera>(connection);
        Scan::CameraWidget view(camera);
        view.resize(720, 960);
        view.show();
        auto* proxy = static_cast<QGraphicsProxyWidget*>(view.scene()->items().first());
        PaintCounter paints;
        proxy->widget()->installEventFilter(&paints);
        camera->connectToDevice(device);
        live = measure(*camera, &paints);
        if (camera->qCamera()->error() != QCamera::NoError) {
            state.SkipWithError(camera->qCamera()->errorString().toStdString().c_str());
        }
    }
    state.counters["cpu_per_wall"] = live.cpuPerWall;
    state.counters["frames_per_second"] = live.framesPerSecond;
    state.counters["baseline_cpu_per_wall"] = baseline.cpuPerWall;
    state.counters["view_ratio"] =
        baseline.cpuPerWall > 0 ? live.cpuPerWall / baseline.cpuPerWall : 0;
}
BENCHMARK(BM_LiveView)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
