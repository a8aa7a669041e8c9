/*
 * Wraps a stored function as a notification handler, forwarding the params unchanged.
 */
#include "notifications/invoke_method.h"

namespace brindlex {

InvokeMethod::InvokeMethod(Function function) : function_(std::move(function)) {}

void InvokeMethod::invoke(const Json::Value& params) { function_(params); }

}  // namespace brindlex
