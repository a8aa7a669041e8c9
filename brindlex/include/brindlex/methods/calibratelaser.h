#pragma once

#include <brindlex/methods/table_method.h>

#include <string>
#include <vector>

namespace brindlex {
namespace methods {

// "calibratelaser": Calibrates one laser from an image without laser light and one with it.
// Arguments: the machine, the images without and with laser light, the laser.
class calibratelaser
    : public TableMethod<methodIndex("calibratelaser"), MachineName, std::vector<std::string>,
                         std::vector<std::string>, velmarine::Laser> {};

}  // namespace methods
}  // namespace brindlex
