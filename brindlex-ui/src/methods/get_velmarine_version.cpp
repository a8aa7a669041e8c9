/*
 * Accepts a version only as an array of exactly three integers and emits them as separate signal
 * arguments. Anything else is logged and ends in failed.
 */
#include "brindlex-ui/methods/get_velmarine_version.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

GetVelmarineVersion::GetVelmarineVersion() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

GetVelmarineVersion::~GetVelmarineVersion() { detachReplies(); }

void GetVelmarineVersion::handleResponse(const Json::Value& result) {
    // The reply [1, 2, 3] emits versionReceived(1, 2, 3), while [1, 2] fails on size before its
    // elements are looked at.
    if (result.isArray() && result.size() == 3 && internal::isInteger(result[0]) &&
        internal::isInteger(result[1]) && internal::isInteger(result[2])) {
        emit versionReceived(result[0].asInt(), result[1].asInt(), result[2].asInt());
        return;
    }
    internal::logError("Invalid version format: " + internal::styled(result));
    handleErrorResponse(result);
}

void GetVelmarineVersion::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
