#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// The arguments of "point_cloud_fine_alignment".
struct PointCloudFineAlignmentParameters {
    velmarine::PointCloudID pointCloud;
    SampleRate sampleRate;
    MaxSamples maxSamples;
    InlierRatio inlierRatio;
    MaxIterations maxIterations;

    auto fields() const {
        return std::tie(pointCloud, sampleRate, maxSamples, inlierRatio, maxIterations);
    }
};

// "point_cloud_fine_alignment": Registers the two sides of a point cloud finely.
class point_cloud_fine_alignment
    : public ParametersMethod<methodIndex("point_cloud_fine_alignment"),
                              PointCloudFineAlignmentParameters> {};

}  // namespace methods
}  // namespace brindlex
