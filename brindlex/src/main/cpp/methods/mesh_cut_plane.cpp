/*
 * Issues the mesh_cut_plane request from a mesh id and a plane.
 */
#include "brindlex/methods/mesh_cut_plane.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

mesh_cut_plane::mesh_cut_plane() : AsynchronousMethod("mesh_cut_plane") {}

// Mesh and plane each have their own JSON helper, so their encoding is decided there and only the
// keys are chosen here.
Json::Value mesh_cut_plane::params(const velmarine::MeshID& mesh, const Plane3f& plane) {
    Json::Value json(Json::objectValue);
    json[params::kMeshId] = detail::idJson(mesh);
    json[params::kPlane] = detail::planeJson(plane);
    return json;
}

void mesh_cut_plane::invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh, const Plane3f& plane) {
    AsynchronousMethod::invoke(jsonRpc, params(mesh, plane));
}

}  // namespace methods
}  // namespace brindlex
