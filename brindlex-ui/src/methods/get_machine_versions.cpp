/*
 * Collects firmware versions from a reply and emits them together in one signal. A reply that is
 * not an array fails as a whole, whereas a bad element costs only itself.
 */
#include "brindlex-ui/methods/get_machine_versions.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

GetMachineVersions::GetMachineVersions() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

GetMachineVersions::~GetMachineVersions() { detachReplies(); }

void GetMachineVersions::handleResponse(const Json::Value& result) {
    if (!result.isArray()) {
        internal::logError("Invalid version format\n" + internal::styled(result));
        handleErrorResponse(result);
        return;
    }
    FirmwareVersionSet versions;
    for (const Json::Value& element : result) {
        // For [["a", "b"], ["c"]] the first pair is inserted and the second element is logged and
        // skipped.
        if (element.isArray() && element.size() == 2 && element[0].isString() &&
            element[1].isString()) {
            versions.insert(FirmwareVersion(element[0].asString(), element[1].asString()));
        } else {
            internal::logError("Invalid version format\n" + internal::styled(element));
        }
    }
    // An empty array, or one with no usable pair, still counts as success and delivers an empty
    // set.
    emit versionsReceived(versions);
}

void GetMachineVersions::handleErrorResponse(const Json::Value& message) {
    // The flag is true when the reply text contains "urlopen". Malformed success replies pass
    // through here as well, so their text is searched too.
    emit failed(internal::styled(message).find("urlopen") != std::string::npos);
}

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
