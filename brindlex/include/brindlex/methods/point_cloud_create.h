#pragma once

#include <brindlex/asynchronous_method.h>

namespace brindlex {
namespace methods {

// "point_cloud_create": Creates an empty point cloud; the result is its id.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class point_cloud_create : public AsynchronousMethod {
public:
    point_cloud_create();

    void invoke(JsonRpc& jsonRpc);
};

}  // namespace methods
}  // namespace brindlex
