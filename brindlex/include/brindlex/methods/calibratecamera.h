#pragma once

#include <brindlex/methods/table_method.h>

#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "calibratecamera": Calibrates the camera from images.
class calibratecamera
    : public TableMethod<methodIndex("calibratecamera"), MachineName, std::vector<std::string>> {};

}  // namespace methods
}  // namespace brindlex
