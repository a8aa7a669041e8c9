#pragma once

#include <brindlex/methods/table_method.h>

#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "calibrateturntable": Calibrates the turntable from images.
class calibrateturntable
    : public TableMethod<methodIndex("calibrateturntable"), MachineName, std::vector<std::string>> {
};

}  // namespace methods
}  // namespace brindlex
