/*
 * Gathers machine names from an array reply and emits them in a single signal. Elements that are
 * not strings are logged and left out, while a reply that is not an array ends in failed.
 */
#include "brindlex-ui/methods/get_uploadable_machines.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

GetUploadableMachines::GetUploadableMachines() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

GetUploadableMachines::~GetUploadableMachines() { detachReplies(); }

void GetUploadableMachines::handleResponse(const Json::Value& result) {
    if (!result.isArray()) {
        internal::logError("Response not an array: " + internal::styled(result));
        handleErrorResponse(result);
        return;
    }
    NameSet names;
    for (const Json::Value& element : result) {
        if (element.isString()) {
            names.insert(element.asString());
        } else {
            internal::logError("Expected string, got: " + internal::styled(element));
        }
    }
    // Emitted even when no name was kept, so receivers must accept an empty set and not read it as
    // failure.
    emit namesReceived(names);
}

void GetUploadableMachines::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
