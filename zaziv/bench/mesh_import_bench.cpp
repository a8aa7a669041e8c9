// Import, checks and part split on generated models:
//   a closed sphere of 1,000,000 facets stored as binary STL with true facet
//   normals, and 10,000 disjoint tetrahedra.
// The *Ratio benchmarks measure both sides of a comparison in the same run
// and report the ratio as a counter.

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <assimp/Importer.hpp>

#include <zaziv/mesh.h>

#include <zaziv_support/mesh_test_support.h>

// Heap accounting: bytes in use now and the highest mark since the last reset.
namespace {
std::atomic<size_t> heapInUse{0};
std::atomic<size_t> heapPeak{0};

void noteAllocation(void* p) {
    if (!p) return;
    const size_t now = heapInUse.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
void noteRelease(void* p) {
    if (p) heapInUse.fetch_sub(malloc_usable_size(p));
}
}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    noteAllocation(p);
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    noteAllocation(p);
    return p;
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    noteRelease(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;

// SUITE_BENCH_SMOKE (the tests' smoke run): the smallest sizes.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
// The sphere's rings and segments, and the three counts of tetrahedra.
const int kRings = kSmoke ? 11 : 501;
const int kSegments = kSmoke ? 20 : 1000;
const int kTetrahedra[3] = {kSmoke ? 10 : 1000, kSmoke ? 100 : 10000, kSmoke ? 400 : 40000};

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Inputs {
    meshtest::TempDir dir;
    std::string sphereFile;
    size_t sphereFacets = 0;
    size_t sphereFileBytes = 0;

    Inputs() {
        // 500 rings of 1000 segments: 1,000,000 facets, 500,002 corners.
        const meshtest::Surface sphere = meshtest::sphere(kRings, kSegments);
        sphereFacets = sphere.faces.size();
        const std::string stl = meshtest::binaryStl(sphere);
        sphereFileBytes = stl.size();
        sphereFile = dir.write("sphere.stl", stl);
    }
};

// Made on first use; its folder and the model file in it go at exit.
const Inputs& inputs() {
    static const Inputs shared;
    return shared;
}

LibZaziv::IndexedMesh wholeMesh(const meshtest::Surface& surface) {
    LibZaziv::IndexedMesh mesh;
    mesh.request_face_normals();
    mesh.reserve(surface.points.size(), surface.points.size() + surface.faces.size(),
                 surface.faces.size());
    for (const meshtest::Point& p : surface.points)
        mesh.add_vertex(LibZaziv::IndexedMesh::Point(p[0], p[1], p[2]));
    for (const meshtest::Face& f : surface.faces) {
        mesh.add_face(OpenMesh::VertexHandle(int(f[0])), OpenMesh::VertexHandle(int(f[1])),
                      OpenMesh::VertexHandle(int(f[2])));
    }
    mesh.update_normals();
    return mesh;
}

double bareRead(const std::string& file) {
    const Clock::time_point start = Clock::now();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file, 0);
    benchmark::DoNotOptimize(scene);
    if (!scene) std::abort();
    importer.FreeScene();
    return seconds(start);
}

void BM_BareAssimpRead(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) benchmark::DoNotOptimize(bareRead(in.sphereFile));
}
BENCHMARK(BM_BareAssimpRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole import against the bare parse; peak heap against the heap the
// finished mesh keeps and against the size of the file read (everything the
// import and the reader library take with new counts, from the reader's
// copy of the file to the finished mesh).
void BM_ImportRatio(benchmark::State& state) {
    const Inputs& in = inputs();
    double bare = 0, whole = 0, memory = 0, bareTotal = 0, wholeTotal = 0;
    size_t finalBytes = 0, peakBytes = 0;
    for (auto _ : state) {
        bare = bareRead(in.sphereFile);
        bareTotal += bare;
        const size_t baseline = heapInUse.load();
        heapPeak.store(baseline);
        const Clock::time_point start = Clock::now();
        std::shared_ptr<LibZaziv::Mesh> mesh =
            LibZaziv::Mesh::fromFileName(in.sphereFile, "sphere");
        whole = seconds(start);
        wholeTotal += whole;
        finalBytes = heapInUse.load() - baseline;
        peakBytes = heapPeak.load() - baseline;
        memory = double(peakBytes) / double(finalBytes);
        if (mesh->triangles().size() != in.sphereFacets || mesh->getConnectedMeshes().size() != 1 ||
            !mesh->isWatertight()) {
            state.SkipWithError("the sphere did not come back whole");
        }
        state.SetIterationTime(whole);
    }
    // Means over the iterations; each iteration times both sides back to back.
    const double iterations = double(state.iterations());
    state.counters["bare_s"] = bareTotal / iterations;
    state.counters["import_s"] = wholeTotal / iterations;
    state.counters["time_ratio"] = wholeTotal / bareTotal;
    state.counters["final_MiB"] = double(finalBytes) / (1 << 20);
    state.counters["peak_MiB"] = double(peakBytes) / (1 << 20);
    state.counters["memory_ratio"] = memory;
    state.counters["file_MiB"] = double(in.sphereFileBytes) / (1 << 20);
    state.counters["peak_to_file"] = double(peakBytes) / double(in.sphereFileBytes);
    state.counters["final_to_file"] = double(finalBytes) / double(in.sphereFileBytes);
}
BENCHMARK(BM_ImportRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChecksOnMillionFacetPart(benchmark::State& state) {
    const std::shared_ptr<LibZaziv::Mesh> mesh =
        LibZaziv::Mesh::fromFileName(inputs().sphereFile, "sphere");
    const LibZaziv::IndexedMesh& part = mesh->getConnectedMeshes().at(0);
    for (auto _ : state) {
        const bool manifold = part.isManifold();
        const bool watertight = part.isWatertight();
        if (!manifold || !watertight) state.SkipWithError("the sphere should pass");
    }
    state.counters["facets"] = double(part.n_faces());
}
BENCHMARK(BM_ChecksOnMillionFacetPart)->Unit(benchmark::kMillisecond)->Iterations(3);

double splitNanosecondsPerFacet(const LibZaziv::IndexedMesh& whole, size_t expectedParts) {
    LibZaziv::IndexedMesh copy = whole;
    std::vector<LibZaziv::IndexedMesh> parts;
    const Clock::time_point start = Clock::now();
    copy.separateIntoConnectedComponents(parts);
    const double elapsed = seconds(start);
    if (parts.size() != expectedParts) std::abort();
    return elapsed * 1e9 / double(whole.n_faces());
}

// Ten thousand parts against one big part, per facet. Each part is a mesh
// object of its own with a fixed cost of its own (empty_part_us), which
// tetrahedra of four facets cannot spread; 1k, 10k and 40k tetrahedra show
// whether the cost per facet stays flat as the part count grows (no pass
// over the remaining mesh per part).
void BM_SplitRatio(benchmark::State& state) {
    const LibZaziv::IndexedMesh sphere = wholeMesh(meshtest::sphere(kRings, kSegments));
    const LibZaziv::IndexedMesh tetrahedra1k = wholeMesh(meshtest::tetrahedra(kTetrahedra[0]));
    const LibZaziv::IndexedMesh tetrahedra10k = wholeMesh(meshtest::tetrahedra(kTetrahedra[1]));
    const LibZaziv::IndexedMesh tetrahedra40k = wholeMesh(meshtest::tetrahedra(kTetrahedra[2]));
    double one = 0, many1k = 0, many10k = 0, many40k = 0, emptyPart = 0;
    for (auto _ : state) {
        many1k = splitNanosecondsPerFacet(tetrahedra1k, kTetrahedra[0]);
        one = splitNanosecondsPerFacet(sphere, 1);
        many10k = splitNanosecondsPerFacet(tetrahedra10k, kTetrahedra[1]);
        many40k = splitNanosecondsPerFacet(tetrahedra40k, kTetrahedra[2]);
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            LibZaziv::IndexedMesh empty;
            empty.request_face_normals();
            benchmark::DoNotOptimize(empty.n_faces());
        }
        emptyPart = seconds(start) * 1e3;  // microseconds per mesh
        state.SetIterationTime(
            (one * double(sphere.n_faces()) + many10k * double(tetrahedra10k.n_faces())) * 1e-9);
    }
    state.counters["one_part_ns_per_facet"] = one;
    state.counters["1k_parts_ns_per_facet"] = many1k;
    state.counters["10k_parts_ns_per_facet"] = many10k;
    state.counters["40k_parts_ns_per_facet"] = many40k;
    state.counters["ratio_10k_to_one"] = many10k / one;
    state.counters["ratio_40k_to_1k"] = many40k / many1k;
    state.counters["empty_part_us"] = emptyPart;
}
BENCHMARK(BM_SplitRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
