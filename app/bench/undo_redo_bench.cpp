// Undo and redo of a move of a part of 1,000,000 facets drawn in an editor
// window of the printing program: the time from the step to the next frame
// drawn and shown, against the time of one frame of the same view (a
// repaint with nothing changed), and the meshes uploaded again meanwhile.
// Needs an X server with OpenGL, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" app_undo_redo_bench
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include "model/editor_state.h"
#include "model/mesh_node.h"
#include "model/scene.h"
#include "shell/loomstead_application.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "view/mesh_buffer_cache.h"
#include "window/loomstead_window.h"

#include <zaziv/mesh.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// SUITE_BENCH_SMOKE (the tests' smoke run): a sphere of 2,000 facets.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
// 2 * segments * (rings - 1) facets.
const int kRings = kSmoke ? 11 : 501;
const int kSegments = kSmoke ? 100 : 1000;
// Repaints timed for one frame's time (their median).
constexpr int kFrames = 5;

const std::shared_ptr<LibZaziv::Mesh>& sphere() {
    static const std::shared_ptr<LibZaziv::Mesh> mesh =
        scenetest::sphereMesh(40, kRings, kSegments, "sphere");
    return mesh;
}

// The frames an editor view has drawn and shown.
class Frames {
public:
    explicit Frames(EditorGLWidget* view) : view_(view) {
        connection_ =
            QObject::connect(view, &EditorGLWidget::frameDrawn, view, [this] { ++count_; });
    }
    ~Frames() { QObject::disconnect(connection_); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // Seconds from `step` to the end of the next frame drawn after it; a
    // negative number when none comes. `stepSeconds`, when given, gets the
    // seconds of the step itself.
    double timeToNextFrame(const std::function<void()>& step, double* stepSeconds = nullptr) {
        const int before = count_;
        const Clock::time_point start = Clock::now();
        step();
        if (stepSeconds) *stepSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!testsupport::qt::waitUntil([&] { return count_ > before; }, std::chrono::minutes(2))) {
            return -1;
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    double repaint() {
        return timeToNextFrame([this] { view_->viewport()->update(); });
    }

private:
    EditorGLWidget* view_;
    int count_ = 0;
    QMetaObject::Connection connection_;
};

MeshNode* onlyPart(Scene* scene) {
    const QList<SceneNode*> parts = scene->partsRoot()->children();
    return parts.size() == 1 ? dynamic_cast<MeshNode*>(parts.front()) : nullptr;
}

void BM_UndoRedoOfAMove(benchmark::State& state) {
    double frameSum = 0, moveSum = 0, undoSum = 0, redoSum = 0, undoCallSum = 0, redoCallSum = 0;
    int uploads = 0;
    size_t facets = sphere()->triangles().size();
    for (auto _ : state) {
        apptest::ProgramHome home;
        testsupport::Standin standin;
        apptest::ApplicationUnderTest app(standin.address());
        const testsupport::qt::ModalAnswerer noDialogs;
        app->createEditor();
        const QList<LoomsteadWindow*> windows = apptest::editorWindows();
        EditorGLWidget* view =
            windows.size() == 1 ? windows.front()->findChild<EditorGLWidget*>() : nullptr;
        if (!view) {
            state.SkipWithError("not one editor window opened");
            break;
        }
        Scene* scene = view->scene();
        Frames frames(view);
        // The part drawn: its buffers uploaded.
        auto* part = new MeshNode(sphere(), nullptr);
        part->transform().translation.z() = 40;
        if (!scene->addNode(part) || frames.repaint() < 0 || part->displayList() == 0) {
            state.SkipWithError("the part was not drawn");
            break;
        }
        std::vector<double> repaints;
        for (int i = 0; i < kFrames; ++i) repaints.push_back(frames.repaint());
        std::sort(repaints.begin(), repaints.end());
        const double frame = repaints[kFrames / 2];

        const int uploadsBefore = MeshBufferCache::uploadCount();
        // The edit tells the view nothing by itself: the tool that made it
        // asks for the frame.
        const double move = frames.timeToNextFrame([&] {
            scene->translate(onlyPart(scene), {5, 0, 0});
            view->viewport()->update();
        });
        double undoCall = 0, redoCall = 0;
        const double undo = frames.timeToNextFrame([&] { scene->undo(); }, &undoCall);
        const double redo = frames.timeToNextFrame([&] { scene->redo(); }, &redoCall);
        if (repaints.front() < 0 || move < 0) {
            state.SkipWithError("no frame came after a repaint or the move");
            break;
        }
        if (undo < 0 || redo < 0) {
            state.SkipWithError("no frame came after the undo or the redo");
            break;
        }
        uploads += MeshBufferCache::uploadCount() - uploadsBefore;
        frameSum += frame;
        moveSum += move;
        undoSum += undo;
        undoCallSum += undoCall;
        redoCallSum += redoCall;
        redoSum += redo;
        state.SetIterationTime(undo + redo);
        windows.front()->editorState()->recordModified(false);
        if (!noDialogs.shown().empty()) state.SkipWithError("a dialog was shown");
    }
    const double n = double(state.iterations());
    state.counters["facets"] = double(facets);
    state.counters["frame_ms"] = 1e3 * frameSum / n;
    state.counters["move_ms"] = 1e3 * moveSum / n;
    state.counters["undo_ms"] = 1e3 * undoSum / n;
    state.counters["redo_ms"] = 1e3 * redoSum / n;
    // Above one frame's time: what the step itself costs.
    state.counters["undo_beyond_frame_ms"] = 1e3 * (undoSum - frameSum) / n;
    state.counters["redo_beyond_frame_ms"] = 1e3 * (redoSum - frameSum) / n;
    // The steps alone, before the event loop draws the frame.
    state.counters["undo_call_ms"] = 1e3 * undoCallSum / n;
    state.counters["redo_call_ms"] = 1e3 * redoCallSum / n;
    state.counters["undo_ratio"] = undoSum / frameSum;
    state.counters["redo_ratio"] = redoSum / frameSum;
    state.counters["uploads"] = double(uploads);
}
BENCHMARK(BM_UndoRedoOfAMove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
