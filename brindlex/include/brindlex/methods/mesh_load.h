#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_load": Loads a mesh file into a mesh.
class mesh_load : public TableMethod<methodIndex("mesh_load"), velmarine::MeshID, InputPath> {};

}  // namespace methods
}  // namespace brindlex
