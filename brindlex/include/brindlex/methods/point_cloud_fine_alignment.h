#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "point_cloud_fine_alignment": Registers the two sides of a point cloud finely.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_fine_alignment : public AsynchronousMethod {
public:
    struct Parameters {
        velmarine::PointCloudID pointCloud;
        SampleRate sampleRate;
        MaxSamples maxSamples;
        InlierRatio inlierRatio;
        MaxIterations maxIterations;
    };

    point_cloud_fine_alignment();

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters);
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters);
};

}  // namespace methods
}  // namespace brindlex
