// Writing and reading a thing archive of 20 meshes of about 100,000 triangles
// each, next to what zlib alone (deflate, inflate) and the mesh import take
// for the same bytes. Compare WriteArchive with DeflateStl, and ReadArchive
// with InflateAndImport.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

namespace {

// SUITE_BENCH_SMOKE (the tests' smoke run): the smallest sizes.
const bool kSmoke = std::getenv("SUITE_BENCH_SMOKE") != nullptr;
// A smoke run handles 2 meshes of 8 x 8 x 2 = 128 triangles each, enough to exercise each
// benchmark but too small for its times to mean much.
const int kMeshes = kSmoke ? 2 : 20;
const int kGrid = kSmoke ? 8 : 224;  // 224 x 224 cells, two triangles each: 100,352

// A wavy open surface, shifted per mesh so that no two meshes are equal.
std::shared_ptr<LibZaziv::Mesh> surface(int index) {
    auto mesh = LibZaziv::Mesh::emptyMesh("surface" + std::to_string(index), false);
    // The index shifts both the phase of the wave and its base level, by 0.01 per mesh.
    // Neighbouring cells call this with the same grid coordinates for a shared corner and so get
    // the same height, which leaves no cracks between cells.
    auto height = [index](int x, int y) {
        return 5.0f * std::sin(0.07f * x + index) * std::cos(0.05f * y) + 0.01f * index;
    };
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const LibZaziv::Vertex a{x * 0.5f, y * 0.5f, height(x, y)};
            const LibZaziv::Vertex b{(x + 1) * 0.5f, y * 0.5f, height(x + 1, y)};
            const LibZaziv::Vertex c{(x + 1) * 0.5f, (y + 1) * 0.5f, height(x + 1, y + 1)};
            const LibZaziv::Vertex d{x * 0.5f, (y + 1) * 0.5f, height(x, y + 1)};
            // The two triangles share the diagonal a-c and run counterclockwise seen from above.
            // Their normal is a fixed straight up, not the slope of the wave.
            mesh->addTriangle(LibZaziv::Triangle{{a, b, c}, {0, 0, 1}});
            mesh->addTriangle(LibZaziv::Triangle{{a, c, d}, {0, 0, 1}});
        }
    }
    mesh->updateAabb();
    return mesh;
}

// Inputs shared by the four benchmarks. Index i means the same mesh in stl and compressed, and
// thing holds all of them as instances.
struct Fixture {
    LibZaziv::Zaziv thing;
    std::vector<std::string> stl;         // each mesh as its archive entry
    std::vector<std::string> compressed;  // those entries deflated
    std::string path;

    Fixture() {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char folder[] = "/tmp/zaziv-bench-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        path = std::string(folder) + "/bench.zaziv";
        for (int i = 0; i < kMeshes; ++i) {
            auto mesh = surface(i);
            thing.addInstance(LibZaziv::Instance(mesh, LibZaziv::Transform(),
                                                 LibZaziv::Construction("plastic A")));
            // A thing with just this one mesh, so that the STL written from it holds a single
            // archive entry's worth of triangles.
            LibZaziv::Zaziv single;
            single.addInstance(
                LibZaziv::Instance(mesh, LibZaziv::Transform(), LibZaziv::Construction()));
            std::ostringstream out;
            single.writeStlBinary(&out);
            stl.push_back(out.str());
            compressed.push_back(deflateRaw(stl.back()));
        }
        // Written here so that ReadArchive has a file even when a filter leaves WriteArchive out.
        thing.writeZaziv(path);
    }
    ~Fixture() {
        // The file goes first, because rmdir removes only an empty folder.
        std::remove(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }

    // Raw deflate at the default level, as the archive stores its entries.
    static std::string deflateRaw(const std::string& in) {
        z_stream z{};
        // Negative window bits select a raw stream without zlib header or checksum; inflateRaw has
        // to pass the same.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // The bound covers the worst case, so a single deflate call with Z_FINISH can take the
        // whole input. It depends on the settings above, hence the order.
        std::string out(deflateBound(&z, in.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    // A raw stream does not state its unpacked length, so the caller passes the exact size.
    static std::vector<char> inflateRaw(const std::string& in, std::size_t size) {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        std::vector<char> out(size);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return out;
    }
};

// Built on the first call and removed at exit. The benchmarks call it before their timing loop,
// which keeps the setup out of the measured time.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void WriteArchive(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.thing.writeZaziv(f.path);
}

void DeflateStl(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const std::string& entry : f.stl) benchmark::DoNotOptimize(Fixture::deflateRaw(entry));
    }
}

void ReadArchive(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new thing per iteration, so that instances do not pile up across reads and the count
        // below holds.
        LibZaziv::Zaziv thing;
        thing.read(f.path);
        if (thing.instances().size() != std::size_t(kMeshes)) {
            state.SkipWithError("wrong instance count");
        }
    }
}

void InflateAndImport(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Keeps all meshes alive until the iteration ends, so memory is not reused between them.
        std::vector<std::shared_ptr<LibZaziv::Mesh>> meshes;
        for (int i = 0; i < kMeshes; ++i) {
            const std::vector<char> bytes = Fixture::inflateRaw(f.compressed[i], f.stl[i].size());
            meshes.push_back(LibZaziv::Mesh::fromMemory(bytes, "m" + std::to_string(i), "stl"));
        }
        benchmark::DoNotOptimize(meshes);
    }
}

// Wall-clock time also counts waiting for the disk and work on other threads, which the CPU time
// of the main thread would miss.
BENCHMARK(WriteArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DeflateStl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InflateAndImport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
