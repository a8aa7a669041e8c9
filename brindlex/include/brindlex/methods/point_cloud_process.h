#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "point_cloud_process": Cleans and smooths a point cloud.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_process : public AsynchronousMethod {
public:
    struct Parameters {
        velmarine::PointCloudID pointCloud;
        GridSize gridSize;
        NearestNeighbors nearestNeighbors;
        AdaptiveSigma adaptiveSigma;
        SmoothingNearestNeighbors smoothingNearestNeighbors;
        SmoothingIterations smoothingIterations;
        FixedCutoffPercent fixedCutoffPercent;
        RemoveOutliers removeOutliers;
    };

    point_cloud_process();

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters);
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters);
};

}  // namespace methods
}  // namespace brindlex
