#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "get_velmarine_version": The scanner's firmware version as [major, minor, patch].
class get_velmarine_version
    : public TableMethod<methodIndex("get_velmarine_version"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
