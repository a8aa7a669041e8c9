// The scene's work on big inputs:
//   hover picking on one part of 1,000,000 triangles through its pick tree
//   against testing every triangle, with the tree's build time and memory;
//   adding that part while its tree builds on the worker thread; picking on
//   50 parts of 20,000 and past every part's box; the tight box of a 1M-triangle part while it
//   stays put and while it moves; lay flat of a 1M-triangle part; the memory
//   of 1,000 undo records over 200 parts; automatic layout of 200 parts.
#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include <core/preferences.h>
#include <model/editor_state.h>
#include <model/mesh_bvh.h>
#include <model/mesh_hull.h>
#include <model/mesh_node.h>
#include <model/ray_hit.h>
#include <model/scene.h>

#include <brindlex-ui/service/brindlex_qt.h>
#include <viewkit/view_model.h>

#include <QApplication>
#include <QTextCodec>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

using suite::MeshBvh;
using suite::MeshHull;

// Counts the allocations made through operator new (Qt's containers use
// malloc directly; the memory benchmark reads the heap's own figures).
namespace {
std::atomic<long> newCalls{0};
}  // namespace

void* operator new(size_t size) {
    ++newCalls;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// One editor without its view, as the tests make it.
struct Editor {
    Editor() {
        view.resize(800, 600);
        view.setZoom(0.25);
    }
    MeshNode* add(std::shared_ptr<LibZaziv::Mesh> mesh, QVector3D at = QVector3D()) {
        auto* node = new MeshNode(std::move(mesh), state.machineSelection());
        node->transform().translation = Eigen::Vector3f(at.x(), at.y(), at.z());
        scene.addNode(node);
        return node;
    }

    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    EditorState state{connection, &preferences, nullptr};
    Vantrell::ViewModel view;
    Scene scene{&view, &state, nullptr};
};

// SUITE_BENCH_SMOKE (the tests' smoke run): the smallest sizes.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;

// About 1,000,000 triangles (998,000), made once; 1,960 in the smoke run.
std::shared_ptr<LibZaziv::Mesh> millionTriangles() {
    static std::shared_ptr<LibZaziv::Mesh> mesh = kSmoke
                                                      ? scenetest::sphereMesh(40, 50, 20, "1M")
                                                      : scenetest::sphereMesh(40, 500, 1000, "1M");
    return mesh;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time this thread has had.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The hover pick through the part's tree (the loop) against testing every
// triangle on the same ray, as the pick did before there were trees, in
// the same run; the tree's build time (on this thread, as the worker does
// it) and memory.
void BM_PickOneMillionTriangles(benchmark::State& state) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = millionTriangles();
    Editor editor;
    const QVector3D at(0, 0, 40);
    editor.add(mesh, at);
    const QPointF centre = editor.view.worldToScreenFlipped(at);

    // The ray in the part's own coordinates, as the scene makes it.
    const QVector3D near = editor.view.screenToWorldFlipped(centre, 0.0) - at;
    const QVector3D far = editor.view.screenToWorldFlipped(centre, 1.0) - at;
    const Eigen::Vector3f origin(near.x(), near.y(), near.z());
    const Eigen::Vector3f direction = Eigen::Vector3f(far.x(), far.y(), far.z()) - origin;
    float t = 0;
    const int kRounds = kSmoke ? 2 : 20;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (!nearestRayHit(*mesh, origin, direction.normalized(), &t)) {
            state.SkipWithError("the ray missed the part");
        }
    }
    const double everyTriangleSeconds = secondsSince(start) / kRounds;

    start = Clock::now();
    const MeshBvh own(*mesh);
    const double buildSeconds = secondsSince(start);

    const std::shared_ptr<const MeshBvh> tree = MeshBvh::waitUntilBuilt(mesh);
    if (!tree) state.SkipWithError("no pick tree");
    if (!editor.scene.pickNode(centre)) state.SkipWithError("the pick missed the part");
    const long before = newCalls;
    start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(editor.scene.pickNode(centre));
    const double treeSeconds = secondsSince(start) / double(state.iterations());
    const double triangles = double(mesh->triangles().size());
    const double bytes = double(own.memoryBytes());
    state.counters["triangles"] = triangles;
    state.counters["allocations_per_pick"] = double(newCalls - before) / double(state.iterations());
    state.counters["every_triangle_pick_us"] = everyTriangleSeconds * 1e6;
    state.counters["tree_pick_us"] = treeSeconds * 1e6;
    state.counters["speedup"] = everyTriangleSeconds / treeSeconds;
    state.counters["tree_build_ms"] = buildSeconds * 1e3;
    state.counters["tree_nodes"] = double(own.nodeCount());
    state.counters["tree_MiB"] = bytes / (1 << 20);
    state.counters["tree_bytes_per_triangle"] = bytes / triangles;
    // Against the flat triangle list the mesh already holds.
    state.counters["tree_per_triangle_list"] = bytes / (triangles * sizeof(LibZaziv::Triangle));
}
BENCHMARK(BM_PickOneMillionTriangles)->Unit(benchmark::kMicrosecond);

// Adding a part of 1,000,000 triangles, as opening a model does on the GUI
// thread before its first frame: the add builds no tree. Measured against
// adding a part whose mesh has its tree already, and against the time until
// the tree is ready. The first hover tests every triangle and hands the
// tree's build to the worker thread instead of waiting for it.
void BM_AddPartWhileItsTreeBuilds(benchmark::State& state) {
    if (!MeshBvh::waitUntilBuilt(millionTriangles())) state.SkipWithError("no pick tree");
    double addSeconds = 0, addThreadSeconds = 0, knownAddSeconds = 0, firstPickSeconds = 0,
           readySeconds = 0;
    int readyAtFirstPick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        // A copy is a mesh of its own, so each round builds a tree.
        const auto mesh = std::make_shared<LibZaziv::Mesh>(*millionTriangles());
        auto* node = new MeshNode(mesh, editor->state.machineSelection());
        auto* known = new MeshNode(millionTriangles(), editor->state.machineSelection());
        const QPointF centre = editor->view.worldToScreenFlipped(QVector3D(0, 0, 0));
        auto start = Clock::now();
        editor->scene.addNode(known);
        knownAddSeconds += secondsSince(start);
        state.ResumeTiming();
        start = Clock::now();
        const double startThread = threadSeconds();
        editor->scene.addNode(node);
        addThreadSeconds += threadSeconds() - startThread;
        state.PauseTiming();
        addSeconds += secondsSince(start);
        known->transform().translation.x() = 200;  // out of the way
        const auto pick = Clock::now();
        if (editor->scene.pickNode(centre) != node) state.SkipWithError("the pick missed the part");
        firstPickSeconds += secondsSince(pick);
        if (MeshBvh::built(mesh)) ++readyAtFirstPick;
        if (!MeshBvh::waitUntilBuilt(mesh)) state.SkipWithError("no pick tree");
        readySeconds += secondsSince(start);
        editor.reset();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["add_us"] = addSeconds / rounds * 1e6;
    state.counters["add_gui_thread_cpu_us"] = addThreadSeconds / rounds * 1e6;
    state.counters["add_tree_known_us"] = knownAddSeconds / rounds * 1e6;
    state.counters["first_pick_us"] = firstPickSeconds / rounds * 1e6;
    state.counters["tree_ready_after_add_ms"] = readySeconds / rounds * 1e3;
    state.counters["add_per_tree_ready"] = addSeconds / readySeconds;
    state.counters["trees_ready_at_first_pick"] = readyAtFirstPick;
}
BENCHMARK(BM_AddPartWhileItsTreeBuilds)->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_PickFiftyPartsOfTwentyThousand(benchmark::State& state) {
    Editor editor;
    const std::shared_ptr<LibZaziv::Mesh> mesh = scenetest::sphereMesh(8, 100, 100, "20k");
    for (int i = 0; i < 50; ++i) {
        editor.add(mesh, QVector3D(float(i % 10) * 20 - 90, float(i / 10) * 20 - 40, 8));
    }
    MeshBvh::waitUntilBuilt(mesh);
    const QPointF centre = editor.view.worldToScreenFlipped(QVector3D(10, 0, 8));
    if (!editor.scene.pickNode(centre)) state.SkipWithError("the pick missed every part");
    const long before = newCalls;
    for (auto _ : state) benchmark::DoNotOptimize(editor.scene.pickNode(centre));
    state.counters["triangles_per_part"] = double(mesh->triangles().size());
    state.counters["allocations_per_pick"] = double(newCalls - before) / double(state.iterations());
}
BENCHMARK(BM_PickFiftyPartsOfTwentyThousand)->Unit(benchmark::kMillisecond);

// A pick past every box costs no triangle test: the time of 50 box tests.
void BM_PickMissingEveryBox(benchmark::State& state) {
    Editor editor;
    editor.add(millionTriangles(), QVector3D(0, 0, 40));
    const std::shared_ptr<LibZaziv::Mesh> mesh = scenetest::sphereMesh(8, 100, 100, "20k");
    for (int i = 0; i < 49; ++i) {
        editor.add(mesh, QVector3D(float(i % 7) * 20 - 60, float(i / 7) * 20 - 60, 8));
    }
    const QPointF corner(2, 2);
    if (editor.scene.pickNode(corner)) state.SkipWithError("the pick hit a part");
    for (auto _ : state) benchmark::DoNotOptimize(editor.scene.pickNode(corner));
}
BENCHMARK(BM_PickMissingEveryBox)->Unit(benchmark::kMicrosecond);

// Asked on every repaint and check while the part stays put.
void BM_MinimalBoundsUnchanged(benchmark::State& state) {
    Editor editor;
    MeshNode* node = editor.add(millionTriangles());
    node->transform().translation.x() = 1;
    node->minimalBounds();
    for (auto _ : state) benchmark::DoNotOptimize(node->minimalBounds());
}
BENCHMARK(BM_MinimalBoundsUnchanged)->Unit(benchmark::kMicrosecond);

// The same part moved before every call: each call maps every corner.
void BM_MinimalBoundsMoved(benchmark::State& state) {
    Editor editor;
    MeshNode* node = editor.add(millionTriangles());
    for (auto _ : state) {
        node->transform().translation.x() += 1;
        benchmark::DoNotOptimize(node->minimalBounds());
    }
}
BENCHMARK(BM_MinimalBoundsMoved)->Unit(benchmark::kMillisecond);

// Lay flat after a turn, the hull already known for the mesh.
void BM_LayFlatOneMillionTriangles(benchmark::State& state) {
    Editor editor;
    MeshNode* node = editor.add(millionTriangles());
    const auto hullStart = std::chrono::steady_clock::now();
    node->layFlat();  // the first call computes the mesh's hull
    const double hullSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hullStart).count();
    const int hulls = MeshHull::computedCount();
    for (auto _ : state) {
        state.PauseTiming();
        node->transform().rotation =
            Eigen::Quaternionf(Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitX()));
        state.ResumeTiming();
        node->layFlat();
    }
    state.counters["first_call_with_hull_ms"] = hullSeconds * 1000.0;
    state.counters["hulls_computed_in_loop"] = double(MeshHull::computedCount() - hulls);
}
BENCHMARK(BM_LayFlatOneMillionTriangles)->Unit(benchmark::kMillisecond);

// 1,000 undoable edits of 200 selected parts: the history grows by copies
// of the nodes only, the meshes being shared.
void BM_UndoMemoryOfTwoHundredParts(benchmark::State& state) {
    const std::shared_ptr<LibZaziv::Mesh> mesh = scenetest::sphereMesh(4, 20, 20, "part");
    const int kParts = kSmoke ? 10 : 200;
    const int kRecords = kSmoke ? 10 : 1000;
    double bytesPerRecord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        for (int i = 0; i < kParts; ++i) {
            editor->add(mesh, QVector3D(float(i % 20) * 10, float(i / 20) * 10, 0));
        }
        editor->scene.selectAll();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < kRecords; ++i) editor->scene.moveSelectionBy(QVector3D(0.1f, 0, 0));
        state.PauseTiming();
        bytesPerRecord = double(mallinfo2().uordblks - before) / kRecords;
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_record"] = bytesPerRecord;
    state.counters["bytes_per_node_per_record"] = bytesPerRecord / kParts;
}
BENCHMARK(BM_UndoMemoryOfTwoHundredParts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Automatic layout of 200 parts of different footprints.
void BM_AutoLayoutTwoHundredParts(benchmark::State& state) {
    Editor editor;
    for (int i = 0; i < 200; ++i) {
        const float w = 3.0f + float(i % 7), d = 2.0f + float(i % 5);
        editor.add(scenetest::boxMesh({0, 0, 0}, {w, d, 5}), QVector3D(float(i), 0, 0));
    }
    for (auto _ : state) {
        editor.scene.autoLayout();
        state.PauseTiming();
        editor.scene.clearActionHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoLayoutTwoHundredParts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
