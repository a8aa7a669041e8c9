#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>

namespace brindlex {
namespace methods {

// "mesh_place_on_platform": Moves a mesh down onto the platform.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_place_on_platform : public AsynchronousMethod {
public:
    mesh_place_on_platform();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh);
};

}  // namespace methods
}  // namespace brindlex
