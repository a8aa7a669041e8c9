/*
 * Passes port notifications to the client, which is not owned and must outlive this.
 */
#include "notifications/port_attached_method.h"

#include "brindlex_private.h"

namespace brindlex {

PortAttachedMethod::PortAttachedMethod(BrindlexPrivate* client) : client_(client) {}

void PortAttachedMethod::invoke(const Json::Value& params) { client_->portAttached(params); }

}  // namespace brindlex
