#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "mesh_reconstruct_point_cloud": Reconstructs a surface mesh from a point cloud.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_reconstruct_point_cloud : public AsynchronousMethod {
public:
    struct Parameters {
        velmarine::MeshID mesh;
        velmarine::PointCloudID pointCloud;
        MinOctreeDepth minOctreeDepth;
        MaxOctreeDepth maxOctreeDepth;
        SolverDivide solverDivide;
        IsoDivide isoDivide;
        MinSamples minSamples;
        Scale scale;
        MakeManifold makeManifold;
    };

    mesh_reconstruct_point_cloud();

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters);
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters);
};

}  // namespace methods
}  // namespace brindlex
