#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_save": Saves a mesh as a binary STL file.
class mesh_save : public TableMethod<methodIndex("mesh_save"), velmarine::MeshID, OutputPath> {};

}  // namespace methods
}  // namespace brindlex
