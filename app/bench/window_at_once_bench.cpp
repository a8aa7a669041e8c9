// The printing program with a closed sphere of 1,000,000 facets stored as a
// binary STL file, given on its command line: from making the program's
// application object
//   - to the first frame its window draws and shows (empty or not), and
//   - to the first frame drawn after the model went into the window's scene
//     (the window's fileLoaded),
// against the import of the file by the mesh library alone, in the same run.
// window_ratio (window shown / import) is below 0.5 when the window does not
// wait for the model.
// Needs an X server with OpenGL, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" app_window_at_once_bench
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include "model/editor_state.h"
#include "model/file_loader.h"
#include "model/scene.h"
#include "shell/loomstead_application.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "window/loomstead_window.h"

#include <zaziv/mesh.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QObject>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// SUITE_BENCH_SMOKE (the tests' smoke run): a sphere of 2,000 facets.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
// 2 * segments * (rings - 1) facets.
const int kRings = kSmoke ? 11 : 501;
const int kSegments = kSmoke ? 100 : 1000;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct ModelFile {
    testsupport::TempDir dir{"window-at-once-bench"};
    std::string path = dir.filePath("sphere.stl");
    // Resting on the plate, so that opening it asks nothing.
    size_t facets = scenetest::writeSphereStlBinary(path, 40, kRings, kSegments, {0, 0, 40});
};

const ModelFile& modelFile() {
    static const ModelFile file;
    return file;
}

// The moments of one start of the program, from making its application
// object.
struct Start {
    double application = 0;  // the application object made
    double windowMade = 0;   // createEditor returned
    double windowShown = 0;  // the first frame
    double fileRead = 0;     // the read on its worker ended
    double fileLoaded = 0;   // the model in the scene
    double modelShown = 0;   // the first frame after that
};

// The window's frames and its load: when the first frame came, when the
// file was in the scene, and when the first frame after that came.
struct Watch {
    explicit Watch(LoomsteadWindow* window) {
        auto* view = window->findChild<EditorGLWidget*>();
        connections[0] = QObject::connect(view, &EditorGLWidget::frameDrawn, [this] {
            const Clock::time_point now = Clock::now();
            if (!firstFrame) firstFrame = now;
            if (loaded && !modelFrame) modelFrame = now;
        });
        connections[1] = QObject::connect(window, &LoomsteadWindow::fileLoaded, [this] {
            if (!loaded) loaded = Clock::now();
        });
    }
    ~Watch() {
        for (const QMetaObject::Connection& connection : connections) {
            QObject::disconnect(connection);
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    QMetaObject::Connection connections[2];
    std::optional<Clock::time_point> firstFrame, loaded, modelFrame;
};

bool startWithModel(const std::string& path, Start* start, benchmark::State& state) {
    apptest::ProgramHome home;
    testsupport::Standin standin;
    const Clock::time_point begin = Clock::now();
    apptest::ApplicationUnderTest app(standin.address());
    const Clock::time_point made = Clock::now();
    // The read as the program does it, noting when it ends on its worker.
    std::atomic<Clock::rep> readEnd{0};
    app->fileLoader()->setReadStep([&readEnd](const QString& file) {
        LoadedFile loaded = Scene::readFile(file);
        readEnd = Clock::now().time_since_epoch().count();
        return loaded;
    });
    const testsupport::qt::ModalAnswerer noDialogs;
    // As the command line opens a file.
    app->createEditor(QString::fromStdString(path));
    const Clock::time_point created = Clock::now();
    const QList<LoomsteadWindow*> windows = apptest::editorWindows();
    if (windows.size() != 1) {
        state.SkipWithError("not one window opened");
        return false;
    }
    LoomsteadWindow* window = windows.front();
    const Watch watch(window);
    if (!testsupport::qt::waitUntil([&] { return watch.modelFrame.has_value(); },
                                    std::chrono::minutes(5))) {
        state.SkipWithError("no frame came after the model was loaded");
        return false;
    }
    window->editorState()->recordModified(false);
    if (window->scene()->meshLeaves().size() != 1) {
        state.SkipWithError("the model is not in the scene");
        return false;
    }
    if (!noDialogs.shown().empty()) {
        state.SkipWithError("a dialog was shown");
        return false;
    }
    start->application = secondsBetween(begin, made);
    start->windowMade = secondsBetween(begin, created);
    start->windowShown = secondsBetween(begin, *watch.firstFrame);
    start->fileRead =
        secondsBetween(begin, Clock::time_point(Clock::duration(Clock::rep(readEnd))));
    start->fileLoaded = secondsBetween(begin, *watch.loaded);
    start->modelShown = secondsBetween(begin, *watch.modelFrame);
    return true;
}

void BM_WindowAtOnce(benchmark::State& state) {
    double import = 0, readAlone = 0;
    Start sum;
    for (auto _ : state) {
        if (modelFile().facets == 0) {
            state.SkipWithError("the model file could not be written");
            break;
        }
        // The import alone, the mesh gone before the program reads the file
        // (a live mesh of the same geometry would be shared, not read).
        {
            const Clock::time_point begin = Clock::now();
            std::shared_ptr<LibZaziv::Mesh> mesh =
                LibZaziv::Mesh::fromFileName(modelFile().path, "sphere");
            import += secondsBetween(begin, Clock::now());
        }
        malloc_trim(0);
        {
            const Clock::time_point begin = Clock::now();
            LoadedFile loaded = Scene::readFile(QString::fromStdString(modelFile().path));
            readAlone += secondsBetween(begin, Clock::now());
        }
        malloc_trim(0);
        Start start;
        if (!startWithModel(modelFile().path, &start, state)) break;
        sum.application += start.application;
        sum.windowMade += start.windowMade;
        sum.windowShown += start.windowShown;
        sum.fileRead += start.fileRead;
        sum.fileLoaded += start.fileLoaded;
        sum.modelShown += start.modelShown;
        state.SetIterationTime(start.windowShown);
        malloc_trim(0);
    }
    const double n = double(state.iterations());
    state.counters["facets"] = double(modelFile().facets);
    state.counters["import_s"] = import / n;
    state.counters["read_alone_s"] = readAlone / n;
    state.counters["application_s"] = sum.application / n;
    state.counters["window_made_s"] = sum.windowMade / n;
    state.counters["window_shown_s"] = sum.windowShown / n;
    state.counters["file_read_s"] = sum.fileRead / n;
    state.counters["file_loaded_s"] = sum.fileLoaded / n;
    state.counters["model_shown_s"] = sum.modelShown / n;
    // The window against the model: below 0.5 is the aim.
    state.counters["window_ratio"] = sum.windowShown / import;
    state.counters["window_to_model_frame_ratio"] = sum.windowShown / sum.modelShown;
}
BENCHMARK(BM_WindowAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
