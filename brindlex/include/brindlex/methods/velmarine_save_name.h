#pragma once

#include <brindlex/methods/table_method.h>

#include <string>

namespace brindlex {
namespace methods {

// "velmarine_save_name": Stores a name on the scanner.
class velmarine_save_name
    : public TableMethod<methodIndex("velmarine_save_name"), MachineName, std::string> {};

}  // namespace methods
}  // namespace brindlex
