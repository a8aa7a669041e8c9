// Feeds arbitrary bytes to the model import as a file image held in memory,
// under each format hint a caller may give (the readers' own, in either
// letter case, none, and formats that are not read), and checks that what
// comes back holds together. An empty mesh and MeshError are answers.
//   ASAN_OPTIONS=detect_leaks=0 zaziv_import_fuzz [corpus folder] -max_len=65536
// Leak checks stay off: the reader library's ASCII STL parser drops its
// half-built mesh when it gives up on a malformed file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zaziv/mesh.h>
#include <zaziv/mesh_error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the hint, the rest is the file; odd bytes name
    // OBJ-like hints, so that the seeds keep their reader.
    static const char* const kHints[] = {"stl", "obj", "STL", "OBJ", "", "Obj", "ply", "off"};
    const char* hint = kHints[data[0] % (sizeof(kHints) / sizeof(kHints[0]))];
    const std::vector<char> file(reinterpret_cast<const char*>(data) + 1,
                                 reinterpret_cast<const char*>(data) + size);
    std::shared_ptr<LibZaziv::Mesh> mesh;
    try {
        mesh = LibZaziv::Mesh::fromMemory(file, "fuzz", hint);
    } catch (const LibZaziv::MeshError&) {
        return 0;
    }

    size_t faces = 0;
    for (const LibZaziv::IndexedMesh& part : mesh->getConnectedMeshes()) faces += part.n_faces();
    if (faces != mesh->triangles().size()) std::abort();
    if (mesh->triangles().empty() != mesh->aabb().isEmpty()) std::abort();
    mesh->isManifold();
    mesh->isWatertight();
    float t = 0;
    mesh->intersectRay(Eigen::Vector3f(0, 0, 0), Eigen::Vector3f(0.3f, 0.5f, 0.8f), &t);
    std::vector<LibZaziv::IndexedMesh> placed;
    mesh->getTransformIndexedMeshes(LibZaziv::Transform(), placed);
    return 0;
}
