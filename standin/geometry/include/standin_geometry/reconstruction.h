#pragma once

#include <standin_geometry/point_cloud.h>
#include <standin_geometry/triangle_mesh.h>

namespace standin::geometry {

struct ReconstructionSettings {
    int minOctreeDepth = 5;
    int maxOctreeDepth = 9;  // the finest octree level of the surface
    int solverDivide = 9;
    int isoDivide = 9;
    // Parts of the surface supported by fewer samples than this, per
    // octree node at the finest level, are cut away (where nothing was
    // scanned, the surface only guesses) and the holes closed flat.
    float minSamples = 1;
    float scale = 1.25f;  // of the octree's cube over the points' bounding box
    bool makeManifold = true;
};

// The closed surface through the cloud's points (both sides), by screened
// Poisson reconstruction. Points without normals get them from their
// neighbours. An empty mesh for fewer than a handful of points.
TriangleMesh reconstruct(const PointCloud& cloud, const ReconstructionSettings& settings);

}  // namespace standin::geometry
