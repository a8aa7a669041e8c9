#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/get_velmarine_version.h>

namespace brindlex::methods::qt {

// The scanner's version: versionReceived(major, minor, patch) or failed(). Its result: an array of
// three integers.
void deliverVersion(GetVelmarineVersionQObject& half, const Json::Value& result);
using GetVelmarineVersion = MethodWrapper<methods::get_velmarine_version, deliverVersion>;

}  // namespace brindlex::methods::qt
