// Drawing 1,000,000 scanned points: the frame time of the scanner's 3D view
// showing them in its point-cloud node, against a minimal OpenGL program
// drawing the same points from one vertex buffer in a window of the same
// size, in the same run. The view is timed with its sky and plate (as the
// user sees it) and without (the points alone, like the baseline).
//   baseline_ms: the minimal program's frame
//   view_ms, view_per_baseline: the view as shown
//   points_only_ms, points_only_per_baseline: the view without sky and plate
//   baseline_lit_ms, points_only_per_baseline_lit: the minimal program with
//     the points' normals lighting them, as the view draws them
//   empty_view_ms: the view without sky, plate or points
// Target: points_only_per_baseline under 1.5. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/test/bin/app_point_cloud_draw_bench
#include "core/preferences.h"
#include "model/point_cloud_node.h"
#include "model/scene.h"
#include "shell/initialize.h"
#include "view/editorwindow/editor_gl_widget.h"

#include <app_support/program_home.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/view_model.h>

#include <QApplication>
#include <QGLWidget>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QSettings>
#include <QTest>

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
const int kWidth = 800;
const int kHeight = 600;

using Point = PointCloudNode::Point;

// Points in a cylinder over the plate, as a scan of an object gives them.
std::vector<Point> scanPoints(int count) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> height(0.0f, 150.0f);
    std::vector<Point> points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const float a = angle(random);
        const float c = std::cos(a);
        const float s = std::sin(a);
        points.push_back(Point{60.0f * c, 60.0f * s, height(random), c, s, 0.0f});
    }
    return points;
}

// The baseline: one vertex buffer of positions, drawn as points of the
// node's size and colour, nothing else.
class MinimalPointView : public QGLWidget {
public:
    // Lit: the points' normals go with them and light them, as in the view.
    MinimalPointView(const std::vector<Point>& points, bool lit) : points_(points), lit_(lit) {}

protected:
    void initializeGL() override {
        gl_ = context()->contextHandle()->versionFunctions<QOpenGLFunctions_2_1>();
        gl_->initializeOpenGLFunctions();
        std::vector<float> positions;
        positions.reserve(points_.size() * 3);
        for (const Point& p : points_) positions.insert(positions.end(), {p.x, p.y, p.z});
        gl_->glGenBuffers(1, &buffer_);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        if (lit_) {
            gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points_.size() * sizeof(Point)),
                              points_.data(), GL_STATIC_DRAW);
        } else {
            gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)),
                              positions.data(), GL_STATIC_DRAW);
        }
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnable(GL_DEPTH_TEST);
    }
    void paintGL() override {
        glClearColor(0.8f, 0.8f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -100, 100, -400, 400);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-60, 1, 0, 0);
        glTranslatef(0, 0, -75);
        glPointSize(3.0f);
        glColor3f(0.75f, 0.7f, 0.7f);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableClientState(GL_VERTEX_ARRAY);
        if (lit_) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_COLOR_MATERIAL);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, sizeof(Point),
                            reinterpret_cast<const void*>(offsetof(Point, nx)));
            glVertexPointer(3, GL_FLOAT, sizeof(Point), nullptr);
        } else {
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
        }
        glDrawArrays(GL_POINTS, 0, GLsizei(points_.size()));
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPointSize(1.0f);
    }

private:
    const std::vector<Point>& points_;
    bool lit_;
    QOpenGLFunctions_2_1* gl_ = nullptr;
    GLuint buffer_ = 0;
};

// The median frame time of `frames` frames, each drawn and finished.
double medianFrameMs(int frames, const std::function<void()>& drawFrame) {
    std::vector<double> times;
    drawFrame();  // uploads and first-frame work
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        drawFrame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double viewFrameMs(const std::vector<Point>& points, bool skyAndPlate, int frames) {
    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    Preferences preferences(Vantrell::Version(2, 4, 1, 43), nullptr);
    for (const char* key : {"Graphics/drawSkyBox", "Graphics/drawGround"}) {
        preferences.settings()->setValue(QLatin1String(key), skyAndPlate);
    }
    static QGLWidget* shared = new QGLWidget;
    EditorGLWidget view(connection, &preferences, *shared, Vantrell::Ground::Rectangle,
                        Vantrell::Ground::MachineBounds | Vantrell::Ground::FineGrid, nullptr);
    view.resize(kWidth, kHeight);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 0;
    auto* node = new PointCloudNode;
    node->setPoints(points);
    view.scene()->addPart(node);
    return medianFrameMs(frames, [&] {
        view.viewport()->repaint();
        view.qglWidget().makeCurrent();
        glFinish();
    });
}

void BM_DrawPointCloud(benchmark::State& state) {
    const int count = kSmoke ? 10000 : int(state.range(0));
    const int frames = kSmoke ? 2 : 30;
    initializeResources();
    const std::vector<Point> points = scanPoints(count);
    double baseline = 0;
    double view = 0;
    double pointsOnly = 0;
    double baselineLit = 0;
    double emptyView = 0;
    // The smoke run may have no OpenGL, or none of the version the view
    // needs (offscreen): nothing to time then.
    const auto openGl21 = [] {
        QGLWidget probe;
        if (!probe.isValid()) return false;
        probe.makeCurrent();
        return probe.context()->contextHandle()->versionFunctions<QOpenGLFunctions_2_1>() !=
               nullptr;
    };
    if (!openGl21()) {
        for (auto _ : state) {
        }
        state.counters["no_opengl"] = 1;
        return;
    }
    for (auto _ : state) {
        const auto minimalFrameMs = [&](bool lit) {
            MinimalPointView minimal(points, lit);
            minimal.resize(kWidth, kHeight);
            minimal.show();
            if (!QTest::qWaitForWindowExposed(&minimal)) return 0.0;
            return medianFrameMs(frames, [&] {
                minimal.updateGL();
                minimal.makeCurrent();
                glFinish();
            });
        };
        baseline = minimalFrameMs(false);
        baselineLit = minimalFrameMs(true);
        emptyView = viewFrameMs({}, false, frames);
        pointsOnly = viewFrameMs(points, false, frames);
        view = viewFrameMs(points, true, frames);
    }
    state.counters["points"] = count;
    state.counters["baseline_ms"] = baseline;
    state.counters["view_ms"] = view;
    state.counters["view_per_baseline"] = baseline > 0 ? view / baseline : 0;
    state.counters["points_only_ms"] = pointsOnly;
    state.counters["points_only_per_baseline"] = baseline > 0 ? pointsOnly / baseline : 0;
    state.counters["baseline_lit_ms"] = baselineLit;
    state.counters["empty_view_ms"] = emptyView;
    state.counters["points_only_per_baseline_lit"] = baselineLit > 0 ? pointsOnly / baselineLit : 0;
}
BENCHMARK(BM_DrawPointCloud)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
