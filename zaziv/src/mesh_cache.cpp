/*
 * Keeps one process-wide list of weak references to meshes, guarded by a mutex, and uses it to
 * share equal meshes and to number equal names. An import names its mesh first and enters it
 * afterwards, so a mesh is numbered against those already in the list. The list keeps no mesh
 * alive.
 */
#include <cstdio>
#include <mutex>
#include <vector>

#include <zaziv/mesh.h>

#include "mesh_private.h"

namespace LibZaziv {

namespace {

// Every mesh that went through the cache, in order of arrival. Entries stay
// after their mesh is gone.
struct MeshCache {
    std::mutex mutex;
    std::vector<std::weak_ptr<Mesh>> entries;
};

MeshCache& meshCache() {
    static MeshCache* cache = new MeshCache;  // outlives every mesh
    return *cache;
}

constexpr int32_t kLargestNameIndex = 65535;

}  // namespace

void Mesh::setName(const std::string& name) {
    d->baseName = name;
    d->nameIndex = 0;

    // One flag per possible number, so the lowest free one is found, gaps included: if live meshes
    // hold 0 and 2, the new one gets 1. With all of them taken, the number stays 0.
    std::vector<bool> taken(kLargestNameIndex + 1, false);
    {
        MeshCache& cache = meshCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (const std::weak_ptr<Mesh>& entry : cache.entries) {
            const std::shared_ptr<Mesh> mesh = entry.lock();
            // Skipping this mesh lets it be renamed to its own name without blocking its number.
            if (!mesh || mesh.get() == this || mesh->d->baseName != name) continue;
            const int32_t index = mesh->d->nameIndex;
            if (index >= 0 && index <= kLargestNameIndex) taken[size_t(index)] = true;
        }
    }
    for (int32_t index = 0; index <= kLargestNameIndex; ++index) {
        if (!taken[size_t(index)]) {
            d->nameIndex = index;
            return;
        }
    }
}

std::shared_ptr<Mesh> Mesh::moveToMeshCache(std::shared_ptr<Mesh> mesh) {
    if (!mesh) return mesh;
    std::shared_ptr<Mesh> found;
    {
        MeshCache& cache = meshCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (const std::weak_ptr<Mesh>& entry : cache.entries) {
            std::shared_ptr<Mesh> cached = entry.lock();
            // The earliest equal mesh wins and keeps its own name; the new mesh's name is dropped
            // with it.
            if (cached && *cached == *mesh) {
                found = std::move(cached);
                break;
            }
        }
        if (!found) cache.entries.push_back(mesh);
    }
    // The dropped duplicate is destroyed outside the lock.
    return found ? found : mesh;
}

void Mesh::printMeshCacheInfo() {
    MeshCache& cache = meshCache();
    // Counts entries whose mesh is gone too.
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        count = cache.entries.size();
    }
    std::fprintf(stderr, "Mesh cache:\n  Count: %zu\n", count);
}

}  // namespace LibZaziv
