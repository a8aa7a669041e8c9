// The printing program with a closed sphere of 1,000,000 facets stored as a
// binary STL file:
//   - the import of the file by the mesh library alone;
//   - from making the program's application object, through its window
//     opening the file, to the first frame of the view that shows the model,
//     against the import;
//   - the memory the model takes: the growth of the resident set from just
//     before an open window opens the file to its first frame with the
//     model, against the mesh data (the heap the imported mesh holds).
// The start is timed twice: with Mesa's shader cache warm (a cache folder of
// the run's own, filled by an untimed start first) and cold (a new empty
// folder for every start), both against the import of the same run.
// Needs an X server with OpenGL, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" app_first_frame_bench
//
// The first frame with the model is the first frame the view reports drawn
// and shown (EditorGLWidget::frameDrawn, after the buffers were swapped) by
// which the model's node has its vertex buffer, which it uploads when it
// first draws.
#include <app_support/application_under_test.h>
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include "shell/loomstead_application.h"
#include "model/editor_state.h"
#include "model/mesh_node.h"
#include "view/editorwindow/editor_gl_widget.h"
#include "window/loomstead_window.h"
#include "model/scene.h"

#include <zaziv/mesh.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QObject>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr double kMiB = 1 << 20;

// The resident set of the process.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The bytes malloc has handed out and not taken back, mapped blocks included.
double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Gives the memory freed so far back to the system, so that what comes
// next shows in the resident set however it reuses that memory.
void releaseFreeMemory() { malloc_trim(0); }

struct ModelFile {
    testsupport::TempDir dir{"first-frame-bench"};
    std::string path = dir.filePath("sphere.stl");
    // Resting on the plate, so that opening it asks nothing.
    size_t facets = scenetest::writeSphereStlBinary(path, 40, kRings, kSegments, {0, 0, 40});
    double bytes = double(84 + 50 * facets);
};

// Made on first use; its folder goes at exit.
const ModelFile& modelFile() {
    static const ModelFile file;
    return file;
}

// Imports the model file with the mesh library; the seconds it took.
double importSeconds(std::shared_ptr<LibZaziv::Mesh>* mesh) {
    const Clock::time_point start = Clock::now();
    *mesh = LibZaziv::Mesh::fromFileName(modelFile().path, "sphere");
    return seconds(start);
}

// One editor window of the program and the frames of its view: the moment
// of the first frame that shows the model, with the memory then.
struct Window {
    explicit Window(LoomsteadWindow* window)
        : window(window), view(window->findChild<EditorGLWidget*>()) {
        drawn = QObject::connect(view, &EditorGLWidget::frameDrawn, view, [this] {
            ++frames;
            const MeshNode* node = model();
            if (modelShown || !node || node->displayList() == 0) return;
            modelShown = true;
            modelShownAt = Clock::now();
            residentThen = residentBytes();
            heapThen = heapBytes();
        });
        loaded = QObject::connect(window, &LoomsteadWindow::fileLoaded, window,
                                  [this] { loadedAt = Clock::now(); });
    }
    ~Window() {
        QObject::disconnect(drawn);
        QObject::disconnect(loaded);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The model's node once the window has one.
    const MeshNode* model() const {
        for (const SceneNode* node : window->scene()->partsRoot()->children()) {
            if (auto mesh = dynamic_cast<const MeshNode*>(node)) return mesh;
        }
        return nullptr;
    }

    bool waitForFrame() {
        return testsupport::qt::waitUntil([this] { return frames > 0; }, std::chrono::minutes(5));
    }
    bool waitForModel() {
        return testsupport::qt::waitUntil([this] { return modelShown; }, std::chrono::minutes(5));
    }

    QPointer<LoomsteadWindow> window;
    EditorGLWidget* view;
    int frames = 0;
    bool modelShown = false;
    Clock::time_point modelShownAt;
    // When the read file was handed to the scene.
    Clock::time_point loadedAt;
    double residentThen = 0;
    double heapThen = 0;
    QMetaObject::Connection drawn;
    QMetaObject::Connection loaded;
};

// The one editor window the application has open; null when it has none or
// more.
LoomsteadWindow* onlyWindow() {
    const QList<LoomsteadWindow*> windows = apptest::editorWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

// The heap the imported mesh holds, measured once: the mesh data.
double meshDataBytes() {
    static const double bytes = [] {
        releaseFreeMemory();
        const double before = heapBytes();
        std::shared_ptr<LibZaziv::Mesh> mesh;
        importSeconds(&mesh);
        const double held = heapBytes() - before;
        mesh.reset();
        releaseFreeMemory();
        return held;
    }();
    return bytes;
}

void BM_ModelMemory(benchmark::State& state) {
    const ModelFile& file = modelFile();
    const double meshData = meshDataBytes();
    double grown = 0, openGrown = 0, heapGrown = 0, openHeapGrown = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        if (file.facets == 0) {
            state.SkipWithError("the model file could not be written");
            break;
        }
        apptest::ProgramHome home;
        testsupport::Standin standin;
        apptest::ApplicationUnderTest app(standin.address());
        const testsupport::qt::ModalAnswerer noDialogs;
        // An untitled window, drawn once: the window's own memory is there
        // before the file comes.
        app->createEditor();
        LoomsteadWindow* opened = onlyWindow();
        if (!opened) {
            state.SkipWithError("not one window opened");
            break;
        }
        Window window(opened);
        if (!window.waitForFrame()) {
            state.SkipWithError("the empty window drew no frame");
            break;
        }
        releaseFreeMemory();
        const double rss = residentBytes(), heap = heapBytes();
        // Into the untouched window, as the desktop's "open with" does.
        app->openFile(QString::fromStdString(file.path));
        openGrown = residentBytes() - rss;
        openHeapGrown = heapBytes() - heap;
        if (!window.waitForModel()) {
            state.SkipWithError("no frame showed the model");
            break;
        }
        grown = window.residentThen - rss;
        heapGrown = window.heapThen - heap;
        triangles = window.model()->mesh()->triangles().size();
        window.window->editorState()->recordModified(false);
        if (!noDialogs.shown().empty()) state.SkipWithError("a dialog was shown");
    }
    state.counters["facets"] = double(triangles);
    state.counters["stl_MiB"] = file.bytes / kMiB;
    state.counters["triangle_list_MiB"] = double(triangles * sizeof(LibZaziv::Triangle)) / kMiB;
    state.counters["mesh_data_MiB"] = meshData / kMiB;
    state.counters["rss_growth_MiB"] = grown / kMiB;
    state.counters["rss_growth_open_MiB"] = openGrown / kMiB;
    state.counters["rss_growth_draw_MiB"] = (grown - openGrown) / kMiB;
    state.counters["heap_growth_MiB"] = heapGrown / kMiB;
    state.counters["heap_growth_open_MiB"] = openHeapGrown / kMiB;
    state.counters["memory_ratio"] = grown / meshData;
    state.counters["memory_ratio_to_stl"] = grown / file.bytes;
}
// First: the later runs leave freed memory behind.
BENCHMARK(BM_ModelMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seconds from making the application object to its return, to the window
// with the file, and to the first frame that shows the model.
struct Start {
    double application = 0;
    double window = 0;
    double frame = 0;
    // From the start to the scene receiving the read model.
    double inScene = 0;
};

// An untimed start (not `timed`) counts as no iteration.
bool startToFirstFrame(const std::string& path, Start* sum, benchmark::State& state,
                       bool timed = true) {
    apptest::ProgramHome home;
    testsupport::Standin standin;
    const Clock::time_point begin = Clock::now();
    apptest::ApplicationUnderTest app(standin.address());
    const double application = seconds(begin);
    const testsupport::qt::ModalAnswerer noDialogs;
    // As the command line opens a file.
    app->createEditor(QString::fromStdString(path));
    const double window = seconds(begin);
    LoomsteadWindow* opened = onlyWindow();
    if (!opened) {
        state.SkipWithError("not one window opened");
        return false;
    }
    Window shown(opened);
    if (!shown.waitForModel()) {
        state.SkipWithError("no frame showed the model");
        return false;
    }
    const double frame = std::chrono::duration<double>(shown.modelShownAt - begin).count();
    shown.window->editorState()->recordModified(false);
    if (!noDialogs.shown().empty()) {
        state.SkipWithError("a dialog was shown");
        return false;
    }
    sum->application += application;
    sum->window += window;
    sum->frame += frame;
    sum->inScene += std::chrono::duration<double>(shown.loadedAt - begin).count();
    if (timed) state.SetIterationTime(frame);
    return true;
}

void reportStart(const Start& sum, benchmark::State& state) {
    const double n = double(state.iterations());
    state.counters["application_s"] = sum.application / n;
    state.counters["window_with_file_s"] = sum.window / n;
    state.counters["first_frame_s"] = sum.frame / n;
    state.counters["in_scene_s"] = sum.inScene / n;
}

// Mesa's on-disk shader cache in a folder of its own while it lives; Mesa
// reads the folder when a start makes its OpenGL context.
class ShaderCache {
public:
    ShaderCache() {
        if (const char* old = std::getenv(kVariable)) old_ = old;
        use();
    }
    ~ShaderCache() {
        if (old_) {
            setenv(kVariable, old_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

    // Empties the cache: the next start compiles every shader again.
    void clear() {
        dir_ = std::make_unique<testsupport::TempDir>("first-frame-shaders");
        use();
    }

private:
    static constexpr const char* kVariable = "MESA_SHADER_CACHE_DIR";
    void use() { setenv(kVariable, dir_->path().c_str(), 1); }

    std::optional<std::string> old_;
    std::unique_ptr<testsupport::TempDir> dir_ =
        std::make_unique<testsupport::TempDir>("first-frame-shaders");
};

// Argument: 1 with a cold shader cache, 0 with a warm one.
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    ShaderCache shaders;
    Start warmUp;
    if (!cold && modelFile().facets != 0)
        startToFirstFrame(modelFile().path, &warmUp, state, false);
    double import = 0;
    Start sum;
    for (auto _ : state) {
        if (modelFile().facets == 0) {
            state.SkipWithError("the model file could not be written");
            break;
        }
        // The import alone, the mesh gone before the program reads the file
        // (a live mesh of the same geometry would be shared, not read).
        std::shared_ptr<LibZaziv::Mesh> mesh;
        import += importSeconds(&mesh);
        mesh.reset();
        releaseFreeMemory();
        if (cold) shaders.clear();
        if (!startToFirstFrame(modelFile().path, &sum, state)) break;
        releaseFreeMemory();
    }
    reportStart(sum, state);
    state.counters["import_s"] = import / double(state.iterations());
    state.counters["time_ratio"] = sum.frame / import;
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("cold_shader_cache")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

// The same with a box of 12 facets: what the start costs without the model.
void BM_StartToFirstFrameOfABox(benchmark::State& state) {
    testsupport::TempDir dir("first-frame-bench");
    const std::string path =
        dir.write("box.stl", scenetest::boxStlBinary({-10, -10, 0}, {10, 10, 20}));
    Start sum;
    for (auto _ : state) {
        if (!startToFirstFrame(path, &sum, state)) break;
    }
    reportStart(sum, state);
}
BENCHMARK(BM_StartToFirstFrameOfABox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSmoke ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
