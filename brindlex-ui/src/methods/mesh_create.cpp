/*
 * Converts an integer reply into a mesh ID signal. Any other reply is logged and passed to the
 * error handler, so it looks to listeners like an error reply.
 */
#include "brindlex-ui/methods/mesh_create.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

MeshCreate::MeshCreate() : QObject(nullptr) { ui::detail::registerServiceMetaTypes(); }

MeshCreate::~MeshCreate() { detachReplies(); }

void MeshCreate::handleResponse(const Json::Value& result) {
    if (internal::isInteger(result)) {
        emit meshIdReceived(velmarine::MeshID(result.asInt()));
        return;
    }
    internal::logError("Invalid mesh ID: " + internal::styled(result));
    handleErrorResponse(result);
}

void MeshCreate::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
