#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "mesh_cut_plane": Cuts a mesh with a plane, keeping the side the normal points to.
class mesh_cut_plane
    : public TableMethod<methodIndex("mesh_cut_plane"), velmarine::MeshID, Plane3f> {};

}  // namespace methods
}  // namespace brindlex
