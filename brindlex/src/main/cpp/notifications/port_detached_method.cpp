/*
 * Hands the port name in a notification to the client; when it is absent or not a string, logs the
 * whole params as an error and leaves the client uncalled.
 */
#include "notifications/port_detached_method.h"

#include <brindlex/json_extract.h>
#include <brindlex/log.h>

#include "brindlex_private.h"

namespace brindlex {

PortDetachedMethod::PortDetachedMethod(BrindlexPrivate* client) : client_(client) {}

void PortDetachedMethod::invoke(const Json::Value& params) {
    const Json::Value* name = findMember(params, "port_name");
    if (name != nullptr && name->isString()) {
        client_->portDetached(name->asString());
        return;
    }
    BRINDLEX_LOG_ERROR << "error in params: " << params.toStyledString() << std::endl;
}

}  // namespace brindlex
