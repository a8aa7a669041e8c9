/*
 * Forwards to the same jobUpdated call as JobAddedMethod; the client must outlive it.
 */
#include "notifications/job_changed_method.h"

#include "brindlex_private.h"

namespace brindlex {

JobChangedMethod::JobChangedMethod(BrindlexPrivate* client) : client_(client) {}

void JobChangedMethod::invoke(const Json::Value& params) { client_->jobUpdated(params); }

}  // namespace brindlex
