#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// The arguments of "mesh_reconstruct_point_cloud".
struct MeshReconstructionParameters {
    velmarine::MeshID mesh;
    velmarine::PointCloudID pointCloud;
    MinOctreeDepth minOctreeDepth;
    MaxOctreeDepth maxOctreeDepth;
    SolverDivide solverDivide;
    IsoDivide isoDivide;
    MinSamples minSamples;
    Scale scale;
    MakeManifold makeManifold;

    auto fields() const {
        return std::tie(mesh, pointCloud, minOctreeDepth, maxOctreeDepth, solverDivide, isoDivide,
                        minSamples, scale, makeManifold);
    }
};

// "mesh_reconstruct_point_cloud": Reconstructs a surface mesh from a point cloud.
class mesh_reconstruct_point_cloud
    : public ParametersMethod<methodIndex("mesh_reconstruct_point_cloud"),
                              MeshReconstructionParameters> {};

}  // namespace methods
}  // namespace brindlex
