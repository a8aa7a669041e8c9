/*
 * Cleans and aligns point clouds on Open3D copies of their sides. process writes the merged result
 * to side 0 and leaves side 1 empty; the alignments find a motion on thinned or sampled points and
 * apply it through transform to the whole of side 1, leaving side 0 alone. alignFinely starts from
 * where the sides lie, so sides far apart need alignCoarsely before it. Both alignments seed
 * Open3D's shared random generator with the same constant before they draw from it.
 */
#include <standin_geometry/cloud_processing.h>

#include "open3d_conversion.h"

#include <open3d/geometry/KDTreeFlann.h>
#include <open3d/pipelines/registration/CorrespondenceChecker.h>
#include <open3d/pipelines/registration/Feature.h>
#include <open3d/pipelines/registration/Registration.h>
#include <open3d/pipelines/registration/TransformationEstimation.h>
#include <open3d/utility/Random.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace standin::geometry {

namespace {

namespace reg = open3d::pipelines::registration;
using open3d::geometry::KDTreeFlann;
using open3d::geometry::KDTreeSearchParamHybrid;
using open3d::geometry::KDTreeSearchParamKNN;
using Cloud = open3d::geometry::PointCloud;

// The coarse alignment's random choices are the same in every run.
constexpr int kSeed = 20261218;

// Copied entry by entry because Eigen stores matrices by column, while Transform runs by row: m(1,
// 3), the shift along y, goes to index 7.
Transform toTransform(const Eigen::Matrix4d& m) {
    Transform out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[std::size_t(4 * r + c)] = m(r, c);
    }
    return out;
}

Transform identity() { return toTransform(Eigen::Matrix4d::Identity()); }

// For each point, the mean distance to its k nearest neighbours.
std::vector<double> meanNeighbourDistances(const Cloud& cloud, int k) {
    KDTreeFlann tree(cloud);
    std::vector<double> out(cloud.points_.size(), 0.0);
    std::vector<int> indices;
    std::vector<double> squared;
    for (std::size_t i = 0; i < cloud.points_.size(); ++i) {
        // The nearest hit is the point itself at distance 0, hence k + 1 here and the sum starting
        // at j = 1. With k = 20, up to 21 hits give 20 distances.
        const int found = tree.SearchKNN(cloud.points_[i], k + 1, indices, squared);
        double sum = 0;
        for (int j = 1; j < found; ++j) sum += std::sqrt(squared[std::size_t(j)]);
        out[i] = found > 1 ? sum / (found - 1) : 0.0;
    }
    return out;
}

// Turns each normal to the side of the point's own earlier normal, or away
// from the middle of the cloud when there was none.
void orientNormals(Cloud& cloud, const std::vector<Eigen::Vector3d>& before) {
    const Eigen::Vector3d middle = cloud.GetCenter();
    for (std::size_t i = 0; i < cloud.normals_.size(); ++i) {
        const Eigen::Vector3d toward =
            before.empty() ? Eigen::Vector3d(cloud.points_[i] - middle) : before[i];
        if (cloud.normals_[i].dot(toward) < 0) cloud.normals_[i] = -cloud.normals_[i];
    }
}

Eigen::Matrix4d toMatrix(const Transform& t) {
    Eigen::Matrix4d m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m(r, c) = t[std::size_t(4 * r + c)];
    }
    return m;
}

double diagonal(const Cloud& cloud) { return (cloud.GetMaxBound() - cloud.GetMinBound()).norm(); }

}  // namespace

void transform(PointSet& points, const Transform& motion) {
    const Eigen::Matrix4d m = toMatrix(motion);
    const Eigen::Matrix3d r = m.block<3, 3>(0, 0);
    const Eigen::Vector3d t = m.block<3, 1>(0, 3);
    for (CloudPoint& p : points) {
        const Eigen::Vector3d q = r * Eigen::Vector3d(p.x, p.y, p.z) + t;
        const Eigen::Vector3d n = r * Eigen::Vector3d(p.nx, p.ny, p.nz);
        p = {float(q.x()), float(q.y()), float(q.z()), float(n.x()), float(n.y()), float(n.z())};
    }
}

void process(PointCloud& cloud, const ProcessSettings& settings) {
    prepareOpen3d();
    Cloud all = toOpen3d(cloud);
    cloud.sides[1].clear();
    if (all.points_.empty()) {
        cloud.sides[0].clear();
        return;
    }
    // Open3D takes no voxel size of zero or less, so the step is skipped then.
    if (settings.gridSize > 0) {
        all = *all.VoxelDownSample(settings.gridSize);
    }
    const int k = std::max(1, settings.nearestNeighbors);
    if (settings.removeOutliers && all.points_.size() > std::size_t(k)) {
        all = *std::get<0>(
            all.RemoveStatisticalOutliers(std::size_t(k), std::max(0.0f, settings.adaptiveSigma)));
        const double cutoff = std::clamp(double(settings.fixedCutoff), 0.0, 1.0);
        // Rounded down: 0.02 of 1010 points is 20.2, so 20 go. A share below one point drops none,
        // and one that would empty the cloud is skipped by the test below.
        const std::size_t drop = std::size_t(std::floor(cutoff * double(all.points_.size())));
        if (drop > 0 && drop < all.points_.size()) {
            const std::vector<double> spread = meanNeighbourDistances(all, k);
            std::vector<std::size_t> order(spread.size());
            std::iota(order.begin(), order.end(), std::size_t(0));
            // Only the split matters, not a full order: afterwards the last `drop` entries are the
            // points with the largest spread.
            std::nth_element(order.begin(), order.end() - std::ptrdiff_t(drop), order.end(),
                             [&](std::size_t a, std::size_t b) { return spread[a] < spread[b]; });
            std::vector<std::size_t> keep(order.begin(), order.end() - std::ptrdiff_t(drop));
            std::sort(keep.begin(), keep.end());
            all = *all.SelectByIndex(keep);
        }
    }
    // Taken after the filters, so that the entries match the remaining points, and before
    // EstimateNormals overwrites them.
    const std::vector<Eigen::Vector3d> scanned =
        all.HasNormals() ? all.normals_ : std::vector<Eigen::Vector3d>();
    if (all.points_.size() >= 3) {
        all.EstimateNormals(KDTreeSearchParamKNN(std::max(3, k)));
        orientNormals(all, scanned);
    }
    // Smoothing: each point moves along its normal to the plane of its
    // neighbours' mean, so that a surface gets no thinner.
    const int smoothing = std::max(1, settings.smoothingNeighbors);
    std::vector<Eigen::Vector3d> moved;
    std::vector<int> indices;
    std::vector<double> squared;
    // All points of a round read the old positions and write to `moved`, so the result does not
    // depend on their order. The tree is rebuilt as the points shift; the normals stay those
    // estimated above.
    for (int round = 0; round < settings.smoothingIterations && all.HasNormals(); ++round) {
        KDTreeFlann tree(all);
        moved = all.points_;
        for (std::size_t i = 0; i < all.points_.size(); ++i) {
            const int found = tree.SearchKNN(all.points_[i], smoothing + 1, indices, squared);
            Eigen::Vector3d mean = Eigen::Vector3d::Zero();
            for (int j = 0; j < found; ++j)
                mean += all.points_[std::size_t(indices[std::size_t(j)])];
            mean /= double(std::max(1, found));
            const Eigen::Vector3d& n = all.normals_[i];
            // With n = (0, 0, 1) and a mean 0.3 aside and 0.2 above, the point rises by 0.2 and
            // does not slide sideways.
            moved[i] = all.points_[i] + n * n.dot(mean - all.points_[i]);
        }
        all.points_.swap(moved);
    }
    cloud.sides[0] = fromOpen3d(all);
}

Transform alignFinely(PointCloud& cloud, const FineAlignmentSettings& settings) {
    prepareOpen3d();
    if (cloud.sides[0].empty() || cloud.sides[1].empty()) {
        return identity();
    }
    open3d::utility::random::Seed(kSeed);
    Cloud target = toOpen3d(cloud.sides[0]);
    Cloud source = toOpen3d(cloud.sides[1]);
    // The sample of side 1 that is matched.
    const double rate = std::clamp(double(settings.sampleRate), 0.0, 1.0);
    // For 1,000,000 points and 100,000 samples the cap is 0.1 and beats a rate of 0.2. A limit of
    // zero or less means no cap.
    const double cap =
        settings.maxSamples > 0 ? double(settings.maxSamples) / double(source.points_.size()) : 1.0;
    const double share = std::min(rate, cap);
    Cloud sample = share < 1 && share > 0 ? *source.RandomDownSample(share) : source;
    // A tiny share can round down to no points at all; the search and the index below need at
    // least one.
    if (sample.points_.empty()) sample = source;
    // Matches count up to the distance within which the inlier share of the
    // sample finds side 0, so that the parts of side 1 that side 0 lacks
    // pull on nothing.
    KDTreeFlann tree(target);
    std::vector<double> nearest(sample.points_.size());
    std::vector<int> index;
    std::vector<double> squared;
    for (std::size_t i = 0; i < sample.points_.size(); ++i) {
        tree.SearchKNN(sample.points_[i], 1, index, squared);
        nearest[i] = squared.empty() ? 0.0 : std::sqrt(squared[0]);
    }
    const double ratio = std::clamp(double(settings.inlierRatio), 0.05, 1.0);
    // The place of the inlier share in sorted order: 506 distances at 0.9 give 454.5, cut to index
    // 454.
    const std::size_t at =
        std::min(nearest.size() - 1, std::size_t(ratio * double(nearest.size() - 1)));
    std::nth_element(nearest.begin(), nearest.begin() + std::ptrdiff_t(at), nearest.end());
    // The lower bound keeps matches possible when the sides already coincide and the distances are
    // near 0: a target with a 200 mm diagonal still gets 0.2 * 1.5 = 0.3 mm.
    const double reach = std::max(nearest[at], 1e-3 * diagonal(target)) * 1.5;
    if (!target.HasNormals()) {
        target.EstimateNormals(KDTreeSearchParamKNN(20));
    }
    const reg::RegistrationResult result = reg::RegistrationICP(
        sample, target, reach, Eigen::Matrix4d::Identity(),
        reg::TransformationEstimationPointToPlane(),
        reg::ICPConvergenceCriteria(1e-7, 1e-7, std::max(1, settings.maxIterations)));
    // The search began at the identity, so its result is the whole motion; it was found on the
    // sample but moves all of side 1.
    const Transform motion = toTransform(result.transformation_);
    transform(cloud.sides[1], motion);
    return motion;
}

Transform alignCoarsely(PointCloud& cloud) {
    prepareOpen3d();
    constexpr std::size_t kFewest = 10;
    if (cloud.sides[0].size() < kFewest || cloud.sides[1].size() < kFewest) {
        return identity();
    }
    open3d::utility::random::Seed(kSeed);
    const Cloud target = toOpen3d(cloud.sides[0]);
    const Cloud source = toOpen3d(cloud.sides[1]);
    // The features are taken on a grid of a fiftieth of the larger cloud's
    // size.
    const double voxel = std::max(diagonal(target), diagonal(source)) / 50;
    // The normals have to come before the features, which are computed from them. A 100 mm
    // diagonal gives a 2 mm grid, normals from within 4 mm and features from within 10 mm. Both
    // clouds use the same voxel, so that their features compare.
    const auto prepare = [&](const Cloud& full) {
        auto down = full.VoxelDownSample(voxel);
        down->EstimateNormals(KDTreeSearchParamHybrid(2 * voxel, 30));
        auto features = reg::ComputeFPFHFeature(*down, KDTreeSearchParamHybrid(5 * voxel, 100));
        return std::make_pair(down, features);
    };
    const auto [targetDown, targetFeatures] = prepare(target);
    const auto [sourceDown, sourceFeatures] = prepare(source);
    // Rejects a triple of matches whose edge lengths disagree: a 10 mm edge on one side needs 9 to
    // 11.1 mm on the other.
    const reg::CorrespondenceCheckerBasedOnEdgeLength edges(0.9);
    const reg::CorrespondenceCheckerBasedOnDistance distance(1.5 * voxel);
    const reg::RegistrationResult global = reg::RegistrationRANSACBasedOnFeatureMatching(
        *sourceDown, *targetDown, *sourceFeatures, *targetFeatures, true, 1.5 * voxel,
        reg::TransformationEstimationPointToPoint(false), 3, {edges, distance},
        reg::RANSACConvergenceCriteria(100000, 0.999));
    // Refined on the grid's points by closest points.
    const reg::RegistrationResult refined = reg::RegistrationICP(
        *sourceDown, *targetDown, voxel, global.transformation_,
        reg::TransformationEstimationPointToPlane(), reg::ICPConvergenceCriteria(1e-7, 1e-7, 50));
    // The refinement started from the global motion and its result contains it, so this one motion
    // is applied and returned.
    const Transform motion = toTransform(refined.transformation_);
    transform(cloud.sides[1], motion);
    return motion;
}

}  // namespace standin::geometry
