/*
 * Delivers a name from a JSON reply as a Qt signal. The check covers the JSON type alone, so an
 * empty string still counts as a name; a result that is no string is logged and reported through
 * failed.
 */
#include "brindlex-ui/methods/velmarine_load_name.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

VelmarineLoadName::VelmarineLoadName() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

VelmarineLoadName::~VelmarineLoadName() { detachReplies(); }

void VelmarineLoadName::handleResponse(const Json::Value& result) {
    if (result.isString()) {
        emit nameReceived(QString::fromStdString(result.asString()));
        return;
    }
    internal::logError("Velmarine name not a string: " + internal::styled(result));
    handleErrorResponse(result);
}

void VelmarineLoadName::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
