#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_copy": Copies a mesh into another.
// Arguments: the mesh to copy, the mesh to copy it into.
class mesh_copy
    : public TableMethod<methodIndex("mesh_copy"), velmarine::MeshID, velmarine::MeshID> {};

}  // namespace methods
}  // namespace brindlex
