#pragma once

#include <brindlex/asynchronous_method.h>

namespace brindlex {
namespace methods {

// "mesh_create": Creates an empty mesh; the result is its id.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class mesh_create : public AsynchronousMethod {
public:
    mesh_create();

    void invoke(JsonRpc& jsonRpc);
};

}  // namespace methods
}  // namespace brindlex
