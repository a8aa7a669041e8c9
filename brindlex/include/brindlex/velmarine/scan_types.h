/*
 * Gives the scanner's service calls distinct argument types, so that mixing up two plain numbers
 * or paths fails to compile. Each name in tags becomes the Tag of one TaggedType alias of the same
 * name, over int, float or std::string. The constructor is explicit, so a call must spell out the
 * type, as in Exposure(1.5f), while the value reads back as the plain type without a cast. No
 * range is checked here.
 */
#pragma once

#include <string>

#include <brindlex/tagged_type.h>
#include <brindlex/vector3f.h>

namespace brindlex {

// A plane through a point, with its normal.
struct Plane3f {
    Vector3f point;
    // Starts as (0, 0, 0), which is no direction, so a default-built plane needs its normal set
    // before use.
    Vector3f normal;
};

namespace velmarine {

// The scanner's line lasers.
enum Laser : int { NO_LASER = 0, RIGHT_LASER = 1, LEFT_LASER = 2, BOTH_LASERS = 3 };

// "none", "right", "left", "both"; "invalid" for any other value.
std::string to_string(Laser laser);

}  // namespace velmarine

// The arguments of the scanner's service methods. Flags are 0 (off) or 1 (on).
namespace tags {
// The tags are declared and not defined, which is enough because TaggedType uses them only as a
// template argument. Each alias needs a tag of its own: two aliases with the same tag and value
// type would be one type.
struct StepsPerRotation;
struct Exposure;
struct IntensityThreshold;
struct LaserlinePeak;
// Top and bottom are both floats; passing one where the other is expected does not compile,
// because the conversion from float is explicit.
struct BoundingCylinderTop;
struct BoundingCylinderBottom;
struct BoundingCylinderRadius;
struct ArchiveImages;
struct ArchivePointClouds;
struct ArchivePath;
struct InputPath;
struct OutputPath;
struct Side;
struct GridSize;
struct NearestNeighbors;
struct AdaptiveSigma;
struct SmoothingNearestNeighbors;
struct SmoothingIterations;
struct FixedCutoffPercent;
struct RemoveOutliers;
struct SampleRate;
struct MaxSamples;
struct InlierRatio;
struct MaxIterations;
struct MinOctreeDepth;
struct MaxOctreeDepth;
struct SolverDivide;
struct IsoDivide;
struct MinSamples;
struct Scale;
struct MakeManifold;
}  // namespace tags

using StepsPerRotation = TaggedType<tags::StepsPerRotation, int>;
using Exposure = TaggedType<tags::Exposure, float>;
using IntensityThreshold = TaggedType<tags::IntensityThreshold, int>;
using LaserlinePeak = TaggedType<tags::LaserlinePeak, int>;
using BoundingCylinderTop = TaggedType<tags::BoundingCylinderTop, float>;
using BoundingCylinderBottom = TaggedType<tags::BoundingCylinderBottom, float>;
using BoundingCylinderRadius = TaggedType<tags::BoundingCylinderRadius, float>;
using ArchiveImages = TaggedType<tags::ArchiveImages, int>;
using ArchivePointClouds = TaggedType<tags::ArchivePointClouds, int>;
using ArchivePath = TaggedType<tags::ArchivePath, std::string>;
using InputPath = TaggedType<tags::InputPath, std::string>;
using OutputPath = TaggedType<tags::OutputPath, std::string>;
// One of the two point sets of a point cloud: 0 or 1.
using Side = TaggedType<tags::Side, int>;
using GridSize = TaggedType<tags::GridSize, float>;
using NearestNeighbors = TaggedType<tags::NearestNeighbors, int>;
using AdaptiveSigma = TaggedType<tags::AdaptiveSigma, float>;
using SmoothingNearestNeighbors = TaggedType<tags::SmoothingNearestNeighbors, int>;
using SmoothingIterations = TaggedType<tags::SmoothingIterations, int>;
using FixedCutoffPercent = TaggedType<tags::FixedCutoffPercent, float>;
using RemoveOutliers = TaggedType<tags::RemoveOutliers, int>;
using SampleRate = TaggedType<tags::SampleRate, float>;
using MaxSamples = TaggedType<tags::MaxSamples, int>;
using InlierRatio = TaggedType<tags::InlierRatio, float>;
using MaxIterations = TaggedType<tags::MaxIterations, int>;
using MinOctreeDepth = TaggedType<tags::MinOctreeDepth, int>;
using MaxOctreeDepth = TaggedType<tags::MaxOctreeDepth, int>;
using SolverDivide = TaggedType<tags::SolverDivide, int>;
using IsoDivide = TaggedType<tags::IsoDivide, int>;
using MinSamples = TaggedType<tags::MinSamples, float>;
using Scale = TaggedType<tags::Scale, float>;
using MakeManifold = TaggedType<tags::MakeManifold, int>;

}  // namespace brindlex
