/*
 * Fills in the starting arguments for scanning, processing, fine alignment and reconstruction. The
 * coarse alignment arguments are not touched here and keep what their own type gives them. The
 * override fields get their values from the initializers in the struct.
 */
#include "scan/parameter_set.h"

namespace Scan {

ParameterSet::ParameterSet() {
    // 800 steps per rotation make 360 / 800 = 0.45 degrees a step.
    scan.stepsPerRotation = brindlex::StepsPerRotation(800);
    scan.exposure = brindlex::Exposure(0.0f);
    // Same number as the initial intensityThresholdOverride, as the exposure above equals the
    // initial exposureOverride.
    scan.intensityThreshold = brindlex::IntensityThreshold(200);
    scan.laserlinePeak = brindlex::LaserlinePeak(0);
    scan.laser = brindlex::velmarine::BOTH_LASERS;
    // Top 254 and bottom 0 span a height of 254; the radius of 125 makes the cylinder 250 across.
    scan.boundingCylinderTop = brindlex::BoundingCylinderTop(254.0f);
    scan.boundingCylinderBottom = brindlex::BoundingCylinderBottom(0.0f);
    scan.boundingCylinderRadius = brindlex::BoundingCylinderRadius(125.0f);
    scan.archiveImages = brindlex::ArchiveImages(0);
    scan.archivePointClouds = brindlex::ArchivePointClouds(0);

    process.gridSize = brindlex::GridSize(0.5f);
    process.nearestNeighbors = brindlex::NearestNeighbors(20);
    process.adaptiveSigma = brindlex::AdaptiveSigma(2.0f);
    process.smoothingNearestNeighbors = brindlex::SmoothingNearestNeighbors(20);
    process.smoothingIterations = brindlex::SmoothingIterations(0);
    process.fixedCutoffPercent = brindlex::FixedCutoffPercent(0.02f);
    process.removeOutliers = brindlex::RemoveOutliers(1);

    fineAlignment.sampleRate = brindlex::SampleRate(0.2f);
    fineAlignment.maxSamples = brindlex::MaxSamples(100000);
    fineAlignment.inlierRatio = brindlex::InlierRatio(0.9f);
    fineAlignment.maxIterations = brindlex::MaxIterations(200);

    // Keep the minimum at or below the maximum: depth 5 divides a side into 32 cells, depth 9 into
    // 512.
    reconstruction.minOctreeDepth = brindlex::MinOctreeDepth(5);
    reconstruction.maxOctreeDepth = brindlex::MaxOctreeDepth(9);
    reconstruction.solverDivide = brindlex::SolverDivide(9);
    reconstruction.isoDivide = brindlex::IsoDivide(9);
    reconstruction.minSamples = brindlex::MinSamples(1.0f);
    reconstruction.scale = brindlex::Scale(1.25f);
    reconstruction.makeManifold = brindlex::MakeManifold(1);
}

}  // namespace Scan
