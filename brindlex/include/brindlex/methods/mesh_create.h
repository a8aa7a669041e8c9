#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_create": Creates an empty mesh; the result is its id.
class mesh_create : public TableMethod<methodIndex("mesh_create")> {};

}  // namespace methods
}  // namespace brindlex
