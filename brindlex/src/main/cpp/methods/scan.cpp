/*
 * Starts a scan on a machine into a point cloud. params flattens the Parameters struct into one
 * object holding the capture settings, the bounding cylinder and the archive options, and invoke
 * hands it to the base class.
 */
#include "brindlex/methods/scan.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

scan::scan() : AsynchronousMethod("scan") {}

Json::Value scan::params(const Parameters& parameters) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = parameters.machineName.name();
    json[params::kPointCloudId] = detail::idJson(parameters.pointCloud);
    json[params::kStepsPerRotation] = detail::taggedJson(parameters.stepsPerRotation);
    json[params::kExposure] = detail::taggedJson(parameters.exposure);
    json[params::kIntensityThreshold] = detail::taggedJson(parameters.intensityThreshold);
    json[params::kLaserlinePeak] = detail::taggedJson(parameters.laserlinePeak);
    // The laser value is cast to int, so the request carries its number and not a name;
    // renumbering the type would change what is sent.
    json[params::kLaser] = static_cast<int>(parameters.laser);
    json[params::kBoundingCylinderTop] = detail::taggedJson(parameters.boundingCylinderTop);
    json[params::kBoundingCylinderBottom] = detail::taggedJson(parameters.boundingCylinderBottom);
    json[params::kBoundingCylinderRadius] = detail::taggedJson(parameters.boundingCylinderRadius);
    json[params::kArchiveImages] = detail::taggedJson(parameters.archiveImages);
    json[params::kArchivePointClouds] = detail::taggedJson(parameters.archivePointClouds);
    // The archive path is included even when both archive flags are false.
    json[params::kArchivePath] = detail::taggedJson(parameters.archivePath);
    return json;
}

void scan::invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
    AsynchronousMethod::invoke(jsonRpc, params(parameters));
}

}  // namespace methods
}  // namespace brindlex
