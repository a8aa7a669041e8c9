#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/velmarine_load_name.h>

namespace brindlex::methods::qt {

// The scanner's stored name: nameReceived(name) or failed(). Its result: a text.
void deliverLoadedName(VelmarineLoadNameQObject& half, const Json::Value& result);
using VelmarineLoadName = MethodWrapper<methods::velmarine_load_name, deliverLoadedName>;

}  // namespace brindlex::methods::qt
