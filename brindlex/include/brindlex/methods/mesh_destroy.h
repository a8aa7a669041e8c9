#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>

namespace brindlex {
namespace methods {

// "mesh_destroy": Destroys a mesh in the service.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_destroy : public AsynchronousMethod {
public:
    mesh_destroy();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh);
};

}  // namespace methods
}  // namespace brindlex
