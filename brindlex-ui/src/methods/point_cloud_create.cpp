/*
 * Turns the reply to a point cloud creation call into Qt signals. An integer result is emitted as
 * a PointCloudID; a result of another kind is logged and ends in the same failed signal as an
 * error reply, whose content is dropped.
 */
#include "brindlex-ui/methods/point_cloud_create.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

PointCloudCreate::PointCloudCreate() : QObject(nullptr) { ui::detail::registerServiceMetaTypes(); }

PointCloudCreate::~PointCloudCreate() { detachReplies(); }

void PointCloudCreate::handleResponse(const Json::Value& result) {
    if (internal::isInteger(result)) {
        emit pointCloudIdReceived(velmarine::PointCloudID(result.asInt()));
        return;
    }
    internal::logError("Invalid point cloud ID: " + internal::styled(result));
    handleErrorResponse(result);
}

void PointCloudCreate::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
