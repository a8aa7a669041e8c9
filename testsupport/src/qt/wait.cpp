/*
 * Waits on the application's thread while still serving its events, so that work posted to that
 * thread can make the condition true. The sentinel round trip uses this wait and ends once the
 * posted news of the answer has been handled.
 */
#include <testsupport/qt/wait.h>

#include <testsupport/sentinel.h>

#include <brindlex/json_rpc_callback.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace testsupport::qt {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // One last check, so that a condition met during the final round still counts.
        if (timer.elapsed() >= timeout.count()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents can leave deferred deletions pending, so objects given to deleteLater
        // might otherwise outlive the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!condition()) QThread::usleep(500);
    }
    return true;
}

namespace {

// Posts the news of the answer to the application's thread, behind every
// event the connection's thread posted before.
class PostedAnswer : public JsonRpcCallback {
public:
    explicit PostedAnswer(std::shared_ptr<std::atomic<bool>> done) : done_(std::move(done)) {}

    void response(const Json::Value&) override {
        // The lambda holds its own reference, since this callback may be gone by the time the
        // event runs.
        std::shared_ptr<std::atomic<bool>> done = done_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done] { done->store(true); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace

bool sentinelRoundTrip(JsonRpc& rpc, std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto answer = std::make_shared<PostedAnswer>(done);
    rpc.invoke(kSentinelMethod, Json::Value(Json::objectValue), answer);
    return waitUntil([&] { return done->load(); }, timeout);
}

}  // namespace testsupport::qt
