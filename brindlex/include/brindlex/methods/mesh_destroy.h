#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_destroy": Destroys a mesh in the service.
class mesh_destroy : public TableMethod<methodIndex("mesh_destroy"), velmarine::MeshID> {};

}  // namespace methods
}  // namespace brindlex
