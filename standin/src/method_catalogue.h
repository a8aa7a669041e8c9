#pragma once

#include <json/value.h>

#include <chrono>
#include <string>
#include <vector>

namespace standin {

class ServiceModel;

// One call of a service method as its handler sees it. The params hold
// every key the method takes (checked before the handler runs); their
// types are for the handler to check.
struct MethodCall {
    const std::string& method;
    const Json::Value& params;
    std::chrono::steady_clock::time_point now;
};

// Answers one call: returns the result or throws ServiceFault for a refusal.
// Handlers live in the *_methods.cpp files, one file per area, and are
// declared in method_handlers.h.
using MethodHandler = Json::Value (*)(ServiceModel& service, const MethodCall& call);

// One service method as the stand-in answers, documents and checks it: the
// params keys a request must carry (all of them, in argument order), what
// the result is and the handler that answers it.
struct MethodEntry {
    std::string method;
    std::vector<std::string> keys;
    std::string result;
    MethodHandler handler = nullptr;
};

// Every service method the stand-in answers, in name order.
const std::vector<MethodEntry>& methodCatalogue();
const MethodEntry* findMethod(const std::string& method);

}  // namespace standin
