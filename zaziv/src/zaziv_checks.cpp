/*
 * Answers questions about a whole model by walking its instances and asking the mesh of each. The
 * yes/no checks stop at the first mesh that fails. The pointer lists follow instance order and
 * refer to vectors they do not own, while the map receives placed geometry in vectors of its own.
 */
#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

namespace LibZaziv {

bool Zaziv::isManifold() const {
    // With no instances the loop is skipped and the answer is true.
    for (const Instance& instance : instances_) {
        if (!instance.mesh()->isManifold()) return false;
    }
    return true;
}

bool Zaziv::isWatertight() const {
    for (const Instance& instance : instances_) {
        if (!instance.mesh()->isWatertight()) return false;
    }
    return true;
}

std::vector<bool> Zaziv::getMeshManifoldness() const {
    std::vector<bool> result;
    result.reserve(instances_.size());
    for (const Instance& instance : instances_) result.push_back(instance.mesh()->isManifold());
    return result;
}

std::vector<const std::vector<IndexedMesh>*> Zaziv::getIndexedMeshes() const {
    std::vector<const std::vector<IndexedMesh>*> result;
    result.reserve(instances_.size());
    for (const Instance& instance : instances_) {
        result.push_back(&instance.mesh()->getConnectedMeshes());
    }
    return result;
}

std::vector<const std::vector<IndexedMesh>*> Zaziv::getIndexedMeshesFromConstructionName(
    std::string name) const {
    std::vector<const std::vector<IndexedMesh>*> result;
    for (const Instance& instance : instances_) {
        if (instance.construction().name == name) {
            result.push_back(&instance.mesh()->getConnectedMeshes());
        }
    }
    return result;
}

std::map<std::string, std::vector<std::vector<IndexedMesh>>> Zaziv::getMapOfConnectedMeshes()
    const {
    std::map<std::string, std::vector<std::vector<IndexedMesh>>> result;
    for (const Instance& instance : instances_) {
        // The first instance of a construction name creates its list; later ones with that name
        // join it.
        std::vector<std::vector<IndexedMesh>>& placed = result[instance.construction().name];
        // An empty slot goes in first so the mesh can fill its final place directly.
        placed.emplace_back();
        instance.mesh()->getTransformIndexedMeshes(instance.transform(), placed.back());
    }
    return result;
}

}  // namespace LibZaziv
