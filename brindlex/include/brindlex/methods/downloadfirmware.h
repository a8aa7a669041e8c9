#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/firmware_version.h>
#include <string>

namespace brindlex {
namespace methods {

// "downloadfirmware": Downloads a firmware version; the result is the path of the file.
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
class downloadfirmware : public AsynchronousMethod {
public:
    downloadfirmware();

    void invoke(JsonRpc& jsonRpc, const std::string& machine, int productId,
                const FirmwareVersion& version);
    // The params object the call sends.
    static Json::Value params(const std::string& machine, int productId,
                              const FirmwareVersion& version);
};

}  // namespace methods
}  // namespace brindlex
