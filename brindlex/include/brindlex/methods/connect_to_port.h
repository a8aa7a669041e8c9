#pragma once

#include <brindlex/methods/table_method.h>

#include <string>

namespace brindlex {
namespace methods {

// "connect_to_port": Connects the machine on a port; the result is the machine's printer object.
class connect_to_port : public TableMethod<methodIndex("connect_to_port"), std::string, bool> {};

}  // namespace methods
}  // namespace brindlex
