#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "mesh_cut_plane": Cuts a mesh with a plane, keeping the side the normal points away from.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_cut_plane : public AsynchronousMethod {
public:
    mesh_cut_plane();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh, const Plane3f& plane);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh, const Plane3f& plane);
};

}  // namespace methods
}  // namespace brindlex
