#pragma once

#include <brindlex/methods/table_method.h>

#include <string>

namespace brindlex {
namespace methods {

// "downloadfirmware": Downloads a firmware version; the result is the path of the file.
// Arguments: the machine identifier, its USB product id, the version.
class downloadfirmware
    : public TableMethod<methodIndex("downloadfirmware"), std::string, int, FirmwareVersion> {};

}  // namespace methods
}  // namespace brindlex
