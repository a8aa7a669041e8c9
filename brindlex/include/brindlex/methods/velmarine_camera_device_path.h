#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "velmarine_camera_device_path": The device path of the scanner's camera, as text.
class velmarine_camera_device_path
    : public TableMethod<methodIndex("velmarine_camera_device_path"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
