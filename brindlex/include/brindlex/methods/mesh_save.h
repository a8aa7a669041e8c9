#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

namespace brindlex {
namespace methods {

// "mesh_save": Saves a mesh as a binary STL file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_save : public AsynchronousMethod {
public:
    mesh_save();

    void invoke(JsonRpc& jsonRpc, const velmarine::MeshID& mesh, const OutputPath& outputPath);
    // The params object the call sends.
    static Json::Value params(const velmarine::MeshID& mesh, const OutputPath& outputPath);
};

}  // namespace methods
}  // namespace brindlex
