#pragma once

#include <brindlex/methods/table_method.h>

#include <string>

namespace brindlex {
namespace methods {

// "uploadfirmware": Uploads a firmware file to the machine; answers when done.
class uploadfirmware : public TableMethod<methodIndex("uploadfirmware"), MachineName, std::string> {
};

}  // namespace methods
}  // namespace brindlex
