#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "mesh_load": Loads a mesh file into a mesh.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_load : public AsynchronousMethod {
public:
    mesh_load();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh, const InputPath& inputPath);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh, const InputPath& inputPath);
};

}  // namespace methods
}  // namespace brindlex
