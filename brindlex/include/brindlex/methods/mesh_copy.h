#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>

namespace brindlex {
namespace methods {

// "mesh_copy": Copies a mesh into another.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_copy : public AsynchronousMethod {
public:
    mesh_copy();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh,
                const velmarine::MeshID& destination);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh, const velmarine::MeshID& destination);
};

}  // namespace methods
}  // namespace brindlex
