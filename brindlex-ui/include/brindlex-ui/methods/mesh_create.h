#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/mesh_create.h>

namespace brindlex::methods::qt {

// A new mesh of the service: meshIdReceived(id) or failed(). Its result: the id, an integer.
void deliverMeshId(MeshCreateQObject& half, const Json::Value& result);
using MeshCreate = MethodWrapper<methods::mesh_create, deliverMeshId>;

}  // namespace brindlex::methods::qt
