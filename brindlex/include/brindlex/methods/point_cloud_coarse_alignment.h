#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// The arguments of "point_cloud_coarse_alignment".
struct PointCloudCoarseAlignmentParameters {
    velmarine::PointCloudID pointCloud;

    auto fields() const { return std::tie(pointCloud); }
};

// "point_cloud_coarse_alignment": Registers the two sides of a point cloud coarsely.
class point_cloud_coarse_alignment
    : public ParametersMethod<methodIndex("point_cloud_coarse_alignment"),
                              PointCloudCoarseAlignmentParameters> {};

}  // namespace methods
}  // namespace brindlex
