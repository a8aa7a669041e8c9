#pragma once

#include <standin_geometry/point_cloud.h>
#include <standin_geometry/triangle_mesh.h>

#include <json/value.h>

#include <map>
#include <string>

namespace standin {

// The point clouds and meshes the service keeps for its clients, by the ids
// it handed out; each lives until destroyed (or the service stops).
class ServiceObjects {
public:
    int createPointCloud();
    int createMesh();

    // The object of that id; null when there is none.
    geometry::PointCloud* findPointCloud(int id);
    geometry::TriangleMesh* findMesh(int id);
    // The same, refusing an unknown id with InvalidPointCloudIdError or
    // InvalidMeshIdError naming the method.
    geometry::PointCloud& pointCloud(int id, const std::string& method);
    geometry::TriangleMesh& mesh(int id, const std::string& method);

    // Refuse an unknown id as above.
    void destroyPointCloud(int id, const std::string& method);
    void destroyMesh(int id, const std::string& method);

    // {"point_clouds": [id, ...], "meshes": [id, ...]}: the ids alive,
    // ascending.
    Json::Value alive() const;

private:
    std::map<int, geometry::PointCloud> clouds_;
    std::map<int, geometry::TriangleMesh> meshes_;
    int nextPointCloudId_ = 1;
    int nextMeshId_ = 1;
};

}  // namespace standin
