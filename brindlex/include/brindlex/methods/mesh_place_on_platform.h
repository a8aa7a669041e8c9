#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_place_on_platform": Moves a mesh down onto the platform.
class mesh_place_on_platform
    : public TableMethod<methodIndex("mesh_place_on_platform"), velmarine::MeshID> {};

}  // namespace methods
}  // namespace brindlex
