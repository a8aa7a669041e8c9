#pragma once

#include <brindlex-ui/methods/method_qobjects.h>

#include <json/value.h>

namespace brindlex {
namespace methods {
namespace qt {
namespace internal {

// A service method M that only succeeds or fails, with Qt signals: finished()
// for any result, failed() for an error reply. Emitted on the connection's
// reader thread. Call M's invoke to send.
template <typename M>
class FinishedOrFailedMethod : public FinishedOrFailedQObject, public M {
public:
    FinishedOrFailedMethod() = default;
    // Stops replies before anything of this object goes, waiting for one
    // being delivered on another thread.
    ~FinishedOrFailedMethod() override { this->detachReplies(); }

private:
    void handleResponse(const Json::Value&) override { emit finished(); }
    void handleErrorResponse(const Json::Value&) override { emit failed(); }
};

}  // namespace internal
}  // namespace qt
}  // namespace methods
}  // namespace brindlex
