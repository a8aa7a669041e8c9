#pragma once

#include <brindlex/methods/table_method.h>

#include <string>

namespace brindlex {
namespace methods {

// "getmachineversions": The firmware versions offered for a machine as [[version, description],
// ...].
// Arguments: the machine identifier, its USB product id.
class getmachineversions : public TableMethod<methodIndex("getmachineversions"), std::string, int> {
};

}  // namespace methods
}  // namespace brindlex
