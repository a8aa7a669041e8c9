#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/velmarine_camera_device_path.h>

namespace brindlex::methods::qt {

// The scanner camera's device path: pathReceived(path) or failed(). Its result: a text.
void deliverPath(VelmarineCameraDevicePathQObject& half, const Json::Value& result);
using VelmarineCameraDevicePath = MethodWrapper<methods::velmarine_camera_device_path, deliverPath>;

}  // namespace brindlex::methods::qt
