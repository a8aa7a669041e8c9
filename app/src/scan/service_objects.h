#pragma once

#include <brindlex/velmarine/ids.h>

class JsonRpc;

namespace Scan {

// Has the service destroy a mesh or a point cloud that nothing holds any
// more, without waiting for the answer. Invalid ids are left alone; a
// request that cannot be sent is logged.
void destroyServiceMesh(JsonRpc& jsonRpc, const brindlex::velmarine::MeshID& mesh);
void destroyServicePointCloud(JsonRpc& jsonRpc, const brindlex::velmarine::PointCloudID& cloud);

}  // namespace Scan
