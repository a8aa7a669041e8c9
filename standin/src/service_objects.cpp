/*
 * Keeps two separate tables, point clouds and meshes, keyed by integer ids that each table counts
 * up for itself. Creating hands out an id, and later calls find the object by it, either with null
 * for an unknown id or through a shared lookup that throws a fault naming the calling method. Map
 * nodes stay in place, so a pointer or reference given out holds until its own object is
 * destroyed, whatever else is added or removed.
 */
#include "service_objects.h"

#include "wire.h"

namespace standin {

namespace {

template <typename Map>
typename Map::mapped_type& require(Map& map, int id, const std::string& method,
                                   const char* errorName, const char* what) {
    const auto it = map.find(id);
    if (it == map.end()) {
        throw ServiceFault(kServiceError, errorName,
                           method + ": no " + what + " with id " + std::to_string(id));
    }
    return it->second;
}

template <typename Map>
Json::Value idsOf(const Map& map) {
    Json::Value ids(Json::arrayValue);
    for (const auto& entry : map) {
        ids.append(entry.first);
    }
    return ids;
}

}  // namespace

int ServiceObjects::createPointCloud() {
    // The counter only rises, so a destroyed id is not handed out again: create 1, destroy it, and
    // the next is 2.
    const int id = nextPointCloudId_++;
    // Indexing alone inserts an empty cloud under the new id.
    clouds_[id];
    return id;
}

int ServiceObjects::createMesh() {
    const int id = nextMeshId_++;
    meshes_[id];
    return id;
}

geometry::PointCloud* ServiceObjects::findPointCloud(int id) {
    const auto it = clouds_.find(id);
    return it == clouds_.end() ? nullptr : &it->second;
}

geometry::TriangleMesh* ServiceObjects::findMesh(int id) {
    const auto it = meshes_.find(id);
    return it == meshes_.end() ? nullptr : &it->second;
}

geometry::PointCloud& ServiceObjects::pointCloud(int id, const std::string& method) {
    return require(clouds_, id, method, "InvalidPointCloudIdError", "point cloud");
}

geometry::TriangleMesh& ServiceObjects::mesh(int id, const std::string& method) {
    return require(meshes_, id, method, "InvalidMeshIdError", "mesh");
}

void ServiceObjects::destroyPointCloud(int id, const std::string& method) {
    // Called for its throw: erase would silently accept an unknown id.
    pointCloud(id, method);
    clouds_.erase(id);
}

void ServiceObjects::destroyMesh(int id, const std::string& method) {
    mesh(id, method);
    meshes_.erase(id);
}

Json::Value ServiceObjects::alive() const {
    Json::Value out(Json::objectValue);
    out["point_clouds"] = idsOf(clouds_);
    out["meshes"] = idsOf(meshes_);
    return out;
}

}  // namespace standin
