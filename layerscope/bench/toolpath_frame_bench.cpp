// The toolpath view with the 200 MB file of the reading benchmark: how long
// the file takes to show, how long the first frame takes (it sends the lines
// to the graphics card), and how long the frames after it take. Needs an X
// server with OpenGL, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" layerscope_frame_bench

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <brindlex/log.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QTest>
#include <chrono>
#include <iostream>

#include "bench_files.h"
#include "layerscope/print_preview_overlay.h"
#include "layerscope/toolpath_gl_widget.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double frameSeconds(layerscope::ToolpathGLWidget& widget) {
    const Clock::time_point start = Clock::now();
    widget.viewport()->repaint();
    widget.qglWidget().makeCurrent();
    glFinish();
    return secondsSince(start);
}

void BM_FirstFrame(benchmark::State& state) {
    const std::string& path = layerscope_bench::bigFile().path();
    for (auto _ : state) {
        QGLWidget share;
        layerscope::ToolpathGLWidget widget(
            share, false, {Vantrell::materialPLA}, {QColor(230, 90, 20)},
            Vantrell::BoundingBox(QVector3D(-142.5f, -74, 0), QVector3D(142.5f, 74, 150)),
            Vantrell::Ground::Rectangle, Vantrell::Ground::SmoothLines);
        widget.resize(600, 600);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget)) state.SkipWithError("no window");
        // Draw the plate alone once, so that the context is set up.
        frameSeconds(widget);

        // The first frame with the toolpath is drawn as soon as the view
        // says it has the file, before anything else can draw it.
        const Clock::time_point start = Clock::now();
        double load = 0, first = 0;
        bool loaded = false;
        QObject::connect(&widget, &layerscope::ToolpathGLWidget::fileLoaded, [&] {
            load = secondsSince(start);
            first = frameSeconds(widget);
            loaded = true;
        });
        bool failed = false;
        QObject::connect(&widget, &layerscope::ToolpathGLWidget::fileFailed,
                         [&] { failed = true; });
        widget.setFile(QFileInfo(QString::fromStdString(path)));
        while (!loaded && !failed) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (failed) {
            state.SkipWithError("the file could not be read");
            break;
        }

        state.SetIterationTime(first);
        double later = 0;
        const int frames = 5;
        for (int i = 0; i < frames; ++i) later += frameSeconds(widget);
        widget.overlayWidget()->layerDown();
        const double stepped = frameSeconds(widget);

        state.counters["read_s"] = load;
        state.counters["first_frame_s"] = first;
        state.counters["next_frame_s"] = later / frames;
        state.counters["layer_step_frame_s"] = stepped;
        state.counters["layers"] = widget.overlayWidget()->layerCount();
    }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The library's log entries (the time the lines took to reach the graphics
// card among them) go to standard error.
class ErrorStreamLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return std::cerr; }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    static ErrorStreamLog log;
    brindlex::Log::setGlobalLog(&log, brindlex::Log::NO_FLUSH);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
