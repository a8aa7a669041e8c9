/*
 * Checks how an asynchronous method sends its request, sorts replies into results and errors, and
 * behaves when it is destroyed around a delivery. The tests feed reply text straight into a
 * JsonRpc engine, so no socket is involved and a reply is handled on the thread that calls feed().
 * Ids start at 0 in each engine, which is why the reply texts can name them in advance.
 */
#include <brindlex/asynchronous_method.h>
#include <brindlex/methods/getports.h>

#include <testsupport/log_capture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using brindlex::AsynchronousMethod;

// Stands in for the connection's output and keeps each sent text as one entry, so a test can
// compare exact request lines.
struct Sink : JsonRpcOutputStream {
    std::mutex mutex;
    std::vector<std::string> lines;
    void send(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(text);
    }
};

class Recorder : public brindlex::methods::getports {
public:
    // Replies must be detached while this class is still whole. By the time a base destructor ran,
    // the vectors and onReply would be gone, and a delivery on another thread could still be using
    // them.
    ~Recorder() override { detachReplies(); }
    void handleResponse(const Json::Value& result) override {
        results.push_back(result);
        if (onReply) onReply();
    }
    void handleErrorResponse(const Json::Value& message) override {
        errors.push_back(message);
        if (onReply) onReply();
    }
    std::vector<Json::Value> results;
    std::vector<Json::Value> errors;
    std::function<void()> onReply;
};

class AsynchronousMethodTest : public ::testing::Test {
protected:
    void SetUp() override { rpc.setOutputStream(sink); }
    void feed(const std::string& text) { rpc.feed(text.data(), text.size()); }

    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    JsonRpc rpc;
};

TEST_F(AsynchronousMethodTest, SendsObjectParamsOnlyAndUnderItsOwnName) {
    Recorder method;
    method.invoke(rpc);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(sink->lines[0],
              "{\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"getports\",\"params\":{}}\n");

    Json::Value array(Json::arrayValue);
    array.append(1);
    try {
        method.invoke(rpc, array);
        FAIL() << "array params were sent";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("params not an object: ", 0), 0u) << e.what();
    }
    // A refused call must leave no trace: nothing is written and no id is used up, so after one
    // good call nextId() is still 1.
    EXPECT_THROW(method.invoke(rpc, Json::Value("text")), std::runtime_error);
    EXPECT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(rpc.nextId(), 1);
}

TEST_F(AsynchronousMethodTest, ClassifiesReplies) {
    struct Case {
        const char* name;
        std::string reply;
        bool success;
    };
    // A null result still counts as success, because the member is present; a reply with both
    // result and error counts as an error.
    const std::vector<Case> cases = {
        {"success", R"({"jsonrpc":"2.0","result":[1],"id":0})", true},
        {"success with a null result", R"({"jsonrpc":"2.0","result":null,"id":0})", true},
        {"error reply", R"({"jsonrpc":"2.0","error":{"code":1,"message":"m"},"id":0})", false},
        {"result and error", R"({"jsonrpc":"2.0","result":1,"error":{"code":1},"id":0})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh engine, so its call has id 0 and matches the id in the reply
        // text.
        JsonRpc engine;
        engine.setOutputStream(sink);
        Recorder method;
        method.invoke(engine);
        engine.feed(c.reply.data(), c.reply.size());
        if (c.success) {
            ASSERT_EQ(method.results.size(), 1u);
            EXPECT_TRUE(method.errors.empty());
        } else {
            ASSERT_EQ(method.errors.size(), 1u);
            EXPECT_TRUE(method.results.empty());
            EXPECT_TRUE(method.errors[0].isMember("error"));
        }
    }
    // A call still open when the connection is replaced ends with null.
    Recorder open;
    open.invoke(rpc);
    // Setting the output stream again, even to the same sink, counts as a new connection and ends
    // the calls still open.
    rpc.setOutputStream(sink);
    ASSERT_EQ(open.errors.size(), 1u);
    EXPECT_TRUE(open.errors[0].isNull());
}

TEST_F(AsynchronousMethodTest, EachInvokeIsAnsweredSeparately) {
    Recorder method;
    method.invoke(rpc);
    method.invoke(rpc);
    // Two documents arrive in one chunk with no separator, and in reverse order. Answers are
    // matched by id, so "b" for id 1 is recorded first.
    feed(R"({"jsonrpc":"2.0","result":"b","id":1}{"jsonrpc":"2.0","result":"a","id":0})");
    ASSERT_EQ(method.results.size(), 2u);
    EXPECT_EQ(method.results[0].asString(), "b");
    EXPECT_EQ(method.results[1].asString(), "a");
}

TEST_F(AsynchronousMethodTest, ADestroyedMethodLosesItsReply) {
    auto method = std::make_unique<Recorder>();
    method->invoke(rpc);
    method.reset();
    // This second call holds id 1, to show that the orphaned reply for id 0 is not passed to
    // another open method.
    Recorder later;
    later.invoke(rpc);
    testsupport::LogCapture log;
    feed(R"({"jsonrpc":"2.0","result":1,"id":0})");
    // Nobody handled it: a handled reply is logged, and the other call
    // waits on.
    EXPECT_FALSE(log.contains("getports response")) << log.text();
    EXPECT_TRUE(later.results.empty());
    feed(R"({"jsonrpc":"2.0","result":2,"id":1})");
    ASSERT_EQ(later.results.size(), 1u);
    EXPECT_EQ(later.results[0].asInt(), 2);
    EXPECT_TRUE(log.contains("getports response: 2")) << log.text();
}

// The reader thread enters the handler and stays there for 100 ms while this thread destroys the
// method. Waiting for inHandler first makes sure that the delivery has begun, otherwise reset()
// could simply detach the reply beforehand.
TEST_F(AsynchronousMethodTest, DestructionWaitsForADeliveryInFlight) {
    auto method = std::make_unique<Recorder>();
    std::mutex mutex;
    std::condition_variable cv;
    bool inHandler = false;
    std::atomic<bool> handlerDone{false};
    method->onReply = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            inHandler = true;
        }
        cv.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        handlerDone = true;
    };
    method->invoke(rpc);
    std::thread reader([&] { feed(R"({"jsonrpc":"2.0","result":1,"id":0})"); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return inHandler; });
    }
    method.reset();
    // Checked before join(), so it is reset() and not the join that must have waited for the
    // handler.
    EXPECT_TRUE(handlerDone);
    reader.join();
}

// Deletes itself from inside either handler and reports that through a flag owned by the test,
// which outlives the object.
class SelfDeleting : public brindlex::methods::getports {
public:
    explicit SelfDeleting(bool* deleted) : deleted_(deleted) {}
    ~SelfDeleting() override { *deleted_ = true; }
    void handleResponse(const Json::Value&) override { delete this; }
    void handleErrorResponse(const Json::Value&) override { delete this; }

private:
    bool* deleted_;
};

TEST_F(AsynchronousMethodTest, AHandlerMayDestroyItsOwnMethod) {
    bool deleted = false;
    auto* method = new SelfDeleting(&deleted);
    method->invoke(rpc);
    // Once the handler returns, the method no longer exists, so the delivery code must not touch
    // it again.
    feed(R"({"jsonrpc":"2.0","result":1,"id":0})");
    EXPECT_TRUE(deleted);
}

}  // namespace
