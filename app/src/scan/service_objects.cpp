/*
 * Sends destroy requests for service meshes and point clouds through one shared template, which
 * differs only in the method class and ID type.
 */
#include "scan/service_objects.h"

#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <exception>

namespace Scan {

namespace {

// Method must be named by the caller, while Id is deduced. Exceptions end here, so callers need no
// try block of their own.
template <typename Method, typename Id>
void destroy(JsonRpc& jsonRpc, const Id& id) {
    if (!id.valid()) return;
    try {
        Method method;
        method.invoke(jsonRpc, id);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Failed to destroy " << brindlex::velmarine::to_string(id) << ": "
                           << e.what() << std::endl;
    }
}

}  // namespace

void destroyServiceMesh(JsonRpc& jsonRpc, const brindlex::velmarine::MeshID& mesh) {
    destroy<brindlex::methods::qt::MeshDestroy>(jsonRpc, mesh);
}

void destroyServicePointCloud(JsonRpc& jsonRpc, const brindlex::velmarine::PointCloudID& cloud) {
    destroy<brindlex::methods::qt::PointCloudDestroy>(jsonRpc, cloud);
}

}  // namespace Scan
