/*
 * Gathers the arguments for processing one point cloud in a struct, whose fields() ties them into
 * eight references that ParametersMethod matches by position to the keys of the params table.
 */
#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// The arguments of "point_cloud_process".
struct PointCloudProcessParameters {
    velmarine::PointCloudID pointCloud;
    GridSize gridSize;
    NearestNeighbors nearestNeighbors;
    AdaptiveSigma adaptiveSigma;
    SmoothingNearestNeighbors smoothingNearestNeighbors;
    SmoothingIterations smoothingIterations;
    FixedCutoffPercent fixedCutoffPercent;
    RemoveOutliers removeOutliers;

    auto fields() const {
        // Swapping two fields here still compiles, but sends each value under the other's key.
        return std::tie(pointCloud, gridSize, nearestNeighbors, adaptiveSigma,
                        smoothingNearestNeighbors, smoothingIterations, fixedCutoffPercent,
                        removeOutliers);
    }
};

// "point_cloud_process": Cleans and smooths a point cloud.
class point_cloud_process
    : public ParametersMethod<methodIndex("point_cloud_process"), PointCloudProcessParameters> {};

}  // namespace methods
}  // namespace brindlex
