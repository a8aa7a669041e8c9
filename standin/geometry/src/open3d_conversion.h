#pragma once

#include <standin_geometry/point_cloud.h>
#include <standin_geometry/triangle_mesh.h>

#include <open3d/geometry/PointCloud.h>
#include <open3d/geometry/TriangleMesh.h>

namespace standin::geometry {

// Between the service's plain records and the point-cloud library's.
// Normals are carried only when every point has one.
open3d::geometry::PointCloud toOpen3d(const PointSet& points);
open3d::geometry::PointCloud toOpen3d(const PointCloud& cloud);
PointSet fromOpen3d(const open3d::geometry::PointCloud& cloud);
TriangleMesh fromOpen3d(const open3d::geometry::TriangleMesh& mesh);

// Quiets the library's console messages and keeps it to one thread; called
// before any of its work.
void prepareOpen3d();

}  // namespace standin::geometry
