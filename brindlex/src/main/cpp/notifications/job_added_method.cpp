/*
 * Forwards the job to the client through a pointer it does not own.
 */
#include "notifications/job_added_method.h"

#include "brindlex_private.h"

namespace brindlex {

JobAddedMethod::JobAddedMethod(BrindlexPrivate* client) : client_(client) {}

void JobAddedMethod::invoke(const Json::Value& params) { client_->jobUpdated(params); }

}  // namespace brindlex
