#pragma once

#include <brindlex/asynchronous_method.h>
#include <string>

namespace brindlex {
namespace methods {

// "connect_to_port": Connects the machine on a port; the result is the machine's printer object.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class connect_to_port : public AsynchronousMethod {
public:
    connect_to_port();

    void invoke(JsonRpc& jsonRpc, const std::string& portName, bool persistent);
    // The params object the call sends.
    static Json::Value params(const std::string& portName, bool persistent);
};

}  // namespace methods
}  // namespace brindlex
