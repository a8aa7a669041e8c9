#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/getuploadablemachines.h>

namespace brindlex::methods::qt {

// The machines firmware can be uploaded to: namesReceived(names) or failed(). Its result: an array
// of texts; other elements are logged and left out.
void deliverMachineNames(GetUploadableMachinesQObject& half, const Json::Value& result);
using GetUploadableMachines = MethodWrapper<methods::getuploadablemachines, deliverMachineNames>;

}  // namespace brindlex::methods::qt
