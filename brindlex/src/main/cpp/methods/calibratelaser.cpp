/*
 * Builds the named parameters of a calibratelaser request and passes them to the asynchronous base
 * class, which is given the method name at construction.
 */
#include "brindlex/methods/calibratelaser.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

calibratelaser::calibratelaser() : AsynchronousMethod("calibratelaser") {}

// Both path lists become JSON arrays in separate entries. An invalid machine is not rejected here;
// its empty name is sent.
Json::Value calibratelaser::params(const MachineName& machine,
                                   const std::vector<std::string>& backgroundPaths,
                                   const std::vector<std::string>& laserPaths,
                                   velmarine::Laser laser) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kBackgroundPaths] = detail::stringArray(backgroundPaths);
    json[params::kLaserPaths] = detail::stringArray(laserPaths);
    // The enum travels as its integer value, so renumbering velmarine::Laser changes the request.
    json[params::kLaser] = static_cast<int>(laser);
    return json;
}

void calibratelaser::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                            const std::vector<std::string>& backgroundPaths,
                            const std::vector<std::string>& laserPaths, velmarine::Laser laser) {
    // The qualified call selects the base class's invoke, which takes the finished JSON.
    AsynchronousMethod::invoke(jsonRpc, params(machine, backgroundPaths, laserPaths, laser));
}

}  // namespace methods
}  // namespace brindlex
