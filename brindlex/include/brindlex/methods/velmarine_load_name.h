#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "velmarine_load_name": The name stored on the scanner, as text.
class velmarine_load_name : public TableMethod<methodIndex("velmarine_load_name"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
