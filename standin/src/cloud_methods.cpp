// The point-cloud and mesh methods of the simulated service: the clouds and
// meshes live in the service (ServiceObjects) under the ids it hands out.

#include "method_handlers.h"
#include "param_keys.h"
#include "request_params.h"
#include "service_model.h"
#include "wire.h"

#include <simscanner/stl.h>

#include <standin_geometry/cloud_edits.h>
#include <standin_geometry/cloud_processing.h>
#include <standin_geometry/mesh_edits.h>
#include <standin_geometry/reconstruction.h>

#include <stdexcept>

#include <sys/stat.h>

namespace standin::methods {

namespace {

using namespace keys;
using request::absolutePath;
using request::integer;
using request::invalidParams;
using request::member;
using request::number;

// A call's params are all read before the objects they name are looked up:
// a malformed request is refused as such, whatever its ids.
int cloudId(const MethodCall& call, const char* key = kPointCloudId) {
    // The default key names the cloud a call works on; a call with a second cloud passes the
    // destination's key.
    return request::pointCloudId(call.params, key, call.method);
}

int meshId(const MethodCall& call, const char* key = kMeshId) {
    return request::meshId(call.params, key, call.method);
}

// Returns a reference to the service's own cloud, so an edit through it is what later calls see.
// meshOf() does the same for meshes.
geometry::PointCloud& cloudOf(ServiceModel& service, const MethodCall& call, int id) {
    return service.objects().pointCloud(id, call.method);
}

geometry::TriangleMesh& meshOf(ServiceModel& service, const MethodCall& call, int id) {
    return service.objects().mesh(id, call.method);
}

// A side of a cloud: 0 or 1.
int side(const MethodCall& call, const char* key) {
    // The result serves as an index into a cloud's sides, so any other integer has to be refused
    // here.
    const int value = integer(call.params, key, call.method);
    if (value != 0 && value != 1) {
        invalidParams(call.method, std::string("\"") + key + "\" must be 0 or 1");
    }
    return value;
}

// A flag: 0 or 1.
bool flag(const MethodCall& call, const char* key) { return side(call, key) == 1; }

// Rounds of smoothing or alignment no service call waits for.
constexpr int kMaxRounds = 10000;

double nonNegative(const MethodCall& call, const char* key) {
    const double value = number(call.params, key, call.method);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. 0
    // passes and 1e6 itself does not.
    if (!(value >= 0 && value < 1e6)) {
        invalidParams(call.method, std::string("\"") + key + "\" must be a number from 0");
    }
    return value;
}

// A share: 0 to 1.
double share(const MethodCall& call, const char* key) {
    const double value = number(call.params, key, call.method);
    // Both ends are allowed: 0, 0.25 and 1 pass, 25 does not. NaN is refused as in nonNegative().
    if (!(value >= 0 && value <= 1)) {
        invalidParams(call.method, std::string("\"") + key + "\" must lie between 0 and 1");
    }
    return value;
}

// A count of at least 1.
int count(const MethodCall& call, const char* key) {
    // Sets no upper limit; a caller that needs one, such as pointCloudFineAlignment(), tests it
    // afterwards.
    const int value = integer(call.params, key, call.method);
    if (value < 1) {
        invalidParams(call.method, std::string("\"") + key + "\" must be at least 1");
    }
    return value;
}

// An octree depth: 1 to 16.
int depth(const MethodCall& call, const char* key) {
    const int value = integer(call.params, key, call.method);
    if (value < 1 || value > 16) {
        invalidParams(call.method, std::string("\"") + key + "\" must be 1 to 16");
    }
    return value;
}

// Does not check its input: isPoint() must have accepted v first, as asFloat() throws on text.
std::array<float, 3> vector(const Json::Value& v) {
    return {v[0].asFloat(), v[1].asFloat(), v[2].asFloat()};
}

// The array test comes first because reading by position needs an array. A missing member arrives
// as null and gives false.
bool isPoint(const Json::Value& value) {
    return value.isArray() && value.size() == 3 && value[0].isNumeric() && value[1].isNumeric() &&
           value[2].isNumeric();
}

}  // namespace

// The reply is the new cloud's id, which later calls pass back to name it.
Json::Value pointCloudCreate(ServiceModel& service, const MethodCall&) {
    return Json::Value(service.objects().createPointCloud());
}

Json::Value meshCreate(ServiceModel& service, const MethodCall&) {
    return Json::Value(service.objects().createMesh());
}

// The null value returned means that there is nothing to report; failures leave by exception.
Json::Value pointCloudDestroy(ServiceModel& service, const MethodCall& call) {
    service.objects().destroyPointCloud(cloudId(call), call.method);
    return Json::Value();
}

Json::Value meshDestroy(ServiceModel& service, const MethodCall& call) {
    service.objects().destroyMesh(meshId(call), call.method);
    return Json::Value();
}

Json::Value pointCloudLoadFromId(ServiceModel& service, const MethodCall& call) {
    const int fromId = cloudId(call);
    const int fromSide = side(call, kSide);
    const int toId = cloudId(call, kDestinationPointCloudId);
    const int toSide = side(call, kDestinationSide);
    const geometry::PointCloud& from = cloudOf(service, call, fromId);
    geometry::PointCloud& to = cloudOf(service, call, toId);
    // Sides are compared by address, so copying side 0 of a cloud to its own side 1 works, while
    // copying a side onto itself does nothing.
    if (&from.sides[fromSide] != &to.sides[toSide]) {
        to.sides[toSide] = from.sides[fromSide];
    }
    return Json::Value();
}

Json::Value pointCloudCrop(ServiceModel& service, const MethodCall& call) {
    const int id = cloudId(call);
    const int which = side(call, kSide);
    const float top = float(number(call.params, kBoundingCylinderTop, call.method));
    const float bottom = float(number(call.params, kBoundingCylinderBottom, call.method));
    const float radius = float(number(call.params, kBoundingCylinderRadius, call.method));
    // Crops only the chosen side, in place; the other side is not passed on.
    geometry::cropToCylinder(cloudOf(service, call, id).sides[which], top, bottom, radius);
    return Json::Value();
}

Json::Value pointCloudSave(ServiceModel& service, const MethodCall& call) {
    const int id = cloudId(call);
    const std::string path = absolutePath(call.params, kOutputPath, call.method);
    // The cloud is looked up and its text built before writeOutput() runs, so a failure in either
    // leaves the output file untouched.
    request::writeOutput(call.method, path, geometry::xyzText(cloudOf(service, call, id)));
    return Json::Value();
}

// Every setting is read and checked before the cloud is looked up and changed in place, so a
// refused parameter leaves it as it was.
Json::Value pointCloudProcess(ServiceModel& service, const MethodCall& call) {
    const int id = cloudId(call);
    geometry::ProcessSettings settings;
    settings.gridSize = float(nonNegative(call, kGridSize));
    settings.nearestNeighbors = count(call, kNearestNeighbors);
    settings.adaptiveSigma = float(nonNegative(call, kAdaptiveSigma));
    settings.smoothingNeighbors = count(call, kSmoothingNearestNeighbors);
    settings.smoothingIterations = integer(call.params, kSmoothingIterations, call.method);
    // count() would refuse 0, which is valid here. 10000 passes and 10001 is refused.
    if (settings.smoothingIterations < 0 || settings.smoothingIterations > kMaxRounds) {
        invalidParams(call.method,
                      "\"smoothing_iterations\" must be 0 to " + std::to_string(kMaxRounds));
    }
    // Despite its key the cutoff is read as a share of 0 to 1: 0.05 passes, 5 is refused.
    settings.fixedCutoff = float(share(call, kFixedCutoffPercent));
    settings.removeOutliers = flag(call, kRemoveOutliers);
    geometry::process(cloudOf(service, call, id), settings);
    return Json::Value();
}

Json::Value pointCloudFineAlignment(ServiceModel& service, const MethodCall& call) {
    const int id = cloudId(call);
    geometry::FineAlignmentSettings settings;
    settings.sampleRate = float(share(call, kSampleRate));
    settings.maxSamples = count(call, kMaxSamples);
    settings.inlierRatio = float(share(call, kInlierRatio));
    settings.maxIterations = count(call, kMaxIterations);
    // count() has already refused values below 1, so only the upper limit is left to test.
    if (settings.maxIterations > kMaxRounds) {
        invalidParams(call.method, "\"max_iterations\" must be 1 to " + std::to_string(kMaxRounds));
    }
    geometry::alignFinely(cloudOf(service, call, id), settings);
    return Json::Value();
}

Json::Value pointCloudCoarseAlignment(ServiceModel& service, const MethodCall& call) {
    geometry::alignCoarsely(cloudOf(service, call, cloudId(call)));
    return Json::Value();
}

Json::Value meshReconstructPointCloud(ServiceModel& service, const MethodCall& call) {
    const int mesh = meshId(call);
    const int cloud = cloudId(call);
    geometry::ReconstructionSettings settings;
    settings.minOctreeDepth = depth(call, kMinOctreeDepth);
    settings.maxOctreeDepth = depth(call, kMaxOctreeDepth);
    settings.solverDivide = depth(call, kSolverDivide);
    settings.isoDivide = depth(call, kIsoDivide);
    // Equal depths pass: 8 and 8 are accepted, a minimum of 9 with a maximum of 8 is not.
    if (settings.minOctreeDepth > settings.maxOctreeDepth) {
        invalidParams(call.method, "\"min_octree_depth\" must not exceed \"max_octree_depth\"");
    }
    settings.minSamples = float(nonNegative(call, kMinSamples));
    settings.scale = float(number(call.params, kScale, call.method));
    if (!(settings.scale >= 1 && settings.scale <= 4)) {
        invalidParams(call.method, "\"scale\" must be 1 to 4");
    }
    settings.makeManifold = flag(call, kMakeManifold);
    geometry::TriangleMesh& target = meshOf(service, call, mesh);
    // Both ids are looked up before the reconstruction starts, and the mesh is assigned only once
    // it has returned. If it throws, the mesh keeps its old content.
    target = geometry::reconstruct(cloudOf(service, call, cloud), settings);
    return Json::Value();
}

Json::Value meshCopy(ServiceModel& service, const MethodCall& call) {
    const int fromId = meshId(call);
    const int toId = meshId(call, kDestinationMeshId);
    const geometry::TriangleMesh& from = meshOf(service, call, fromId);
    geometry::TriangleMesh& to = meshOf(service, call, toId);
    // Equal addresses mean that both ids name the same mesh, and there is nothing to copy.
    if (&from != &to) {
        to = from;
    }
    return Json::Value();
}

Json::Value meshCutPlane(ServiceModel& service, const MethodCall& call) {
    const int id = meshId(call);
    const Json::Value& plane = member(call.params, kPlane, call.method);
    // isObject() must come first, as looking up a name in a number or an array throws. On a const
    // value a missing member reads as null, which isPoint() refuses.
    if (!plane.isObject() || !isPoint(plane["point"]) || !isPoint(plane["normal"])) {
        invalidParams(call.method,
                      "\"plane\" must be {\"point\": [x, y, z], \"normal\": [x, y, z]}");
    }
    const std::array<float, 3> point = vector(plane["point"]);
    const std::array<float, 3> normal = vector(plane["normal"]);
    // A zero normal gives the plane no direction. The test runs after narrowing to float, so a
    // normal of [1e-60, 0, 0] has become zero and is refused as well.
    if (normal[0] == 0 && normal[1] == 0 && normal[2] == 0) {
        invalidParams(call.method, "the plane's normal must not be zero");
    }
    geometry::cutByPlane(meshOf(service, call, id), point, normal);
    return Json::Value();
}

Json::Value meshLoad(ServiceModel& service, const MethodCall& call) {
    const int id = meshId(call);
    const std::string path = absolutePath(call.params, kInputPath, call.method);
    geometry::TriangleMesh& mesh = meshOf(service, call, id);
    struct stat info {};
    // The mesh is looked up above, so a bad id is reported ahead of a missing file. S_ISREG gives
    // a directory the same fault as a path that does not exist.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ServiceFault(kServiceError, "InputFileNotFoundError",
                           call.method + ": no file " + path);
    }
    simscanner::Mesh soup;
    try {
        soup = simscanner::readStl(path);
    } catch (const std::runtime_error& e) {
        // Turns the reader's error into a named fault; as a plain exception it would reach the
        // client as the general InternalError of Dispatcher::respond().
        throw ServiceFault(kServiceError, "InvalidMeshFileError", call.method + ": " + e.what());
    }
    std::vector<std::array<float, 3>> corners;
    corners.reserve(soup.corners.size());
    for (const simscanner::Vec3& p : soup.corners) {
        corners.push_back({p.x, p.y, p.z});
    }
    // STL lists three corners for each triangle and repeats the points that triangles share, hence
    // the welding. The old mesh is replaced only here, so a failed read leaves it as it was.
    mesh = geometry::weldCorners(corners);
    return Json::Value();
}

Json::Value meshPlaceOnPlatform(ServiceModel& service, const MethodCall& call) {
    geometry::placeOnPlatform(meshOf(service, call, meshId(call)));
    return Json::Value();
}

Json::Value meshSave(ServiceModel& service, const MethodCall& call) {
    const int id = meshId(call);
    const std::string path = absolutePath(call.params, kOutputPath, call.method);
    // As in pointCloudSave(), the bytes are complete before the output is written.
    request::writeOutput(call.method, path, geometry::stlBytes(meshOf(service, call, id)));
    return Json::Value();
}

}  // namespace standin::methods
