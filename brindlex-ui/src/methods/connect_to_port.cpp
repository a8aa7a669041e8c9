/*
 * Turns a service reply into one of two Qt signals: connected with the machine name, or failed. A
 * success reply without a string "name" is logged and then takes the same route as an error reply.
 */
#include "brindlex-ui/methods/connect_to_port.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

ConnectToPort::ConnectToPort() : QObject(nullptr) { ui::detail::registerServiceMetaTypes(); }

ConnectToPort::~ConnectToPort() { detachReplies(); }

void ConnectToPort::handleResponse(const Json::Value& result) {
    // The object test must come first, because JsonCpp rejects member lookups on values such as
    // arrays or strings.
    if (result.isObject() && result.isMember("name") && result["name"].isString()) {
        emit connected(MachineName(result["name"].asString()));
        return;
    }
    internal::logError("Missing machine name: " + internal::styled(result));
    handleErrorResponse(result);
}

void ConnectToPort::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
