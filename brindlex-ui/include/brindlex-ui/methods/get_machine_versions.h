#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/getmachineversions.h>

namespace brindlex::methods::qt {

// The firmware versions offered for a machine: versionsReceived(versions), or failed(noConnection)
// where noConnection tells that the service could not reach the download site. Its result: an array
// of [version, description] pairs; other elements are logged and left out.
void deliverVersions(GetMachineVersionsQObject& half, const Json::Value& result);
using GetMachineVersions = MethodWrapper<methods::getmachineversions, deliverVersions>;

}  // namespace brindlex::methods::qt
