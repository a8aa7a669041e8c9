#pragma once

#include <standin_geometry/point_cloud.h>

#include <array>

namespace standin::geometry {

// A rigid motion, row-major 4 × 4: p' = R p + t.
using Transform = std::array<double, 16>;

struct ProcessSettings {
    float gridSize = 0.5f;       // the grid the points are thinned to, mm; 0 keeps them all
    int nearestNeighbors = 20;   // neighbours for outliers and normals
    float adaptiveSigma = 2.0f;  // an outlier lies this many deviations off its neighbours
    int smoothingNeighbors = 20;
    int smoothingIterations = 0;
    // With removeOutliers, this fraction of the points that lie farthest
    // from their neighbours goes too.
    float fixedCutoff = 0.02f;
    bool removeOutliers = true;
};

// Merges side 1 into side 0 and cleans the whole: thinned to the grid
// (positions and normals averaged per cell), outliers removed, smoothed
// along the normals, and the normals estimated from the neighbours (turned
// as the scanned ones were, or away from the middle when there were none).
void process(PointCloud& cloud, const ProcessSettings& settings);

struct FineAlignmentSettings {
    float sampleRate = 0.2f;   // the share of side 1's points matched
    int maxSamples = 100000;   // and no more than this many
    float inlierRatio = 0.9f;  // the share of matches that count (the nearest ones)
    int maxIterations = 200;
};

// Moves side 1 onto side 0 from where it lies: iterative closest points
// (point to plane where side 0 has normals). Returns the motion applied;
// the identity when a side is empty.
Transform alignFinely(PointCloud& cloud, const FineAlignmentSettings& settings);

// Moves side 1 onto side 0 wherever it lies: matching of local shape
// features (FPFH) by RANSAC, refined by closest points. Deterministic.
// Returns the motion applied; the identity when a side is too small.
Transform alignCoarsely(PointCloud& cloud);

// Applies the motion to the points and their normals.
void transform(PointSet& points, const Transform& motion);

}  // namespace standin::geometry
