#pragma once

#include <brindlex-ui/methods/method_qobjects.h>

#include <brindlex/asynchronous_method.h>
#include <brindlex/json_rpc.h>

#include <json/value.h>

#include <QObject>

#include <string>
#include <utility>

namespace brindlex {
namespace methods {
namespace qt {

// The QObject half that a delivery function emits the signals of.
template <typename F>
struct DeliveryHalf;
template <typename Q>
struct DeliveryHalf<void (*)(Q&, const Json::Value&)> {
    using Type = Q;
};

// A service method M (a class of brindlex::methods) with Qt signals. Deliver,
// a function (Q& half, const Json::Value& result), turns the result of a
// success reply into the signals of Q, the QObject half that declares them
// (method_qobjects.h); Q::refused turns any other reply into its failure.
// A result of the wrong form is written to the global log at error and ends
// in the failure signal like an error reply. Both run on the connection's
// reader thread, so the signals are emitted there; receivers on the GUI thread
// get them queued. Connect the signals, then call invoke with the
// connection's JsonRpc and M's arguments; each reply gives one signal.
//
// The wrapper holds its method object rather than being one: the method
// object is built last and destroyed first, and its own destructor stops the
// replies (waiting for one being delivered on another thread) while the
// signals are still whole. A reply arriving later is dropped.
template <typename M, auto Deliver, typename Q = typename DeliveryHalf<decltype(Deliver)>::Type>
class MethodWrapper : public Q {
public:
    explicit MethodWrapper(QObject* parent = nullptr) : method_(*this) { this->setParent(parent); }

    // Sends the call: M's invoke with these arguments.
    template <typename... Args>
    void invoke(JsonRpc& jsonRpc, Args&&... args) {
        method_.invoke(jsonRpc, std::forward<Args>(args)...);
    }

    const std::string& methodName() const { return method_.methodName(); }

    // The method object, for sending params built elsewhere.
    AsynchronousMethod& method() { return method_; }

private:
    class Method final : public M {
    public:
        explicit Method(Q& half) : half_(half) {}
        ~Method() override { this->detachReplies(); }

        void handleResponse(const Json::Value& result) override { Deliver(half_, result); }
        void handleErrorResponse(const Json::Value& message) override { half_.refused(message); }

    private:
        Q& half_;
    };

    Method method_;
};

// The two families: calls that start a job, whose result is {"id": job id},
// and calls that succeed (whatever their result) or fail.
void deliverJobId(CreateJobQObject& half, const Json::Value& result);
void deliverFinished(FinishedOrFailedQObject& half, const Json::Value& result);
template <typename M>
using CreateJobMethod = MethodWrapper<M, deliverJobId>;
template <typename M>
using FinishedOrFailedMethod = MethodWrapper<M, deliverFinished>;

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
