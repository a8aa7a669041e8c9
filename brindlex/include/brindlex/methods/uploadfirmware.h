#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/machine_name.h>
#include <string>

namespace brindlex {
namespace methods {

// "uploadfirmware": Uploads a firmware file to the machine; answers when done.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class uploadfirmware : public AsynchronousMethod {
public:
    uploadfirmware();

    void invoke(JsonRpc& jsonRpc, const MachineName& machine, const std::string& firmwarePath);
    // The params object the call sends.
    static Json::Value params(const MachineName& machine, const std::string& firmwarePath);
};

}  // namespace methods
}  // namespace brindlex
