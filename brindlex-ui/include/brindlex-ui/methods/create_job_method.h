#pragma once

#include <brindlex-ui/methods/method_qobjects.h>
#include <brindlex-ui/methods/result_text.h>

#include <json/value.h>

#include <exception>
#include <stdexcept>

namespace brindlex {
namespace methods {
namespace qt {
namespace internal {

// A service method M whose result is {"id": job id}, with Qt signals:
// jobIdReceived(id) for such a result, failed() for anything else. The signals
// are emitted on the connection's reader thread; receivers on the GUI thread
// get them queued. Call M's invoke to send.
template <typename M>
class CreateJobMethod : public CreateJobQObject, public M {
public:
    CreateJobMethod() = default;
    // Stops replies before anything of this object goes, waiting for one
    // being delivered on another thread.
    ~CreateJobMethod() override { this->detachReplies(); }

private:
    void handleResponse(const Json::Value& result) override {
        try {
            emit jobIdReceived(getJobID(result));
        } catch (const std::exception& e) {
            logError(e.what());
            handleErrorResponse(result);
        }
    }
    void handleErrorResponse(const Json::Value&) override { emit failed(); }

    static int getJobID(const Json::Value& result) {
        if (result.isObject() && result.isMember("id") && isInteger(result["id"])) {
            return result["id"].asInt();
        }
        throw std::runtime_error("Missing job ID: " + styled(result));
    }
};

}  // namespace internal
}  // namespace qt
}  // namespace methods
}  // namespace brindlex
