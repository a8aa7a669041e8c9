/*
 * Drives a JSON-RPC engine from both sides: the tests feed it bytes as a peer would and read what
 * it writes from a socket pair. Outgoing requests take rising ids and wait for a callback until a
 * reply, an unreadable answer, ended input, a new stream or the end of the engine settles them.
 * Incoming messages go to handlers registered by name, which answer through a response handle. The
 * engine does not keep streams or callbacks alive, so each test has to hold on to its own.
 */
#include <brindlex/json_rpc.h>
#include <brindlex/json_rpc_exception.h>
#include <brindlex/json_rpc_invalid_output_stream.h>
#include <brindlex/json_rpc_notification.h>

#include <testsupport/json.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The engine's side writes into one end of a socket pair; the test reads the
// lines from the other end, exactly as the peer would see them.
class SocketPairStream : public JsonRpcOutputStream {
public:
    SocketPairStream() {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0)
            throw std::runtime_error("socketpair");
    }
    ~SocketPairStream() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void send(const std::string& text) override {
        std::size_t done = 0;
        // A stream socket may take fewer bytes than offered, so the rest is sent in further rounds
        // until the whole text is out.
        while (done < text.size()) {
            // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the test
            // program; with it the call fails and the error is thrown.
            ssize_t n = ::send(fds_[0], text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("write failed");
            done += static_cast<std::size_t>(n);
        }
    }
    // The next line the peer receives, or "" when none comes within the wait.
    std::string readLine(int waitMs = 60000) {
        while (true) {
            // Looks at the buffered text first, because one read may have brought several lines
            // and the socket may have nothing more to give.
            auto pos = received_.find('\n');
            if (pos != std::string::npos) {
                // Keeps the newline, so even an empty line is "\n" and cannot be mistaken for the
                // "" that reports a failure.
                std::string line = received_.substr(0, pos + 1);
                received_.erase(0, pos + 1);
                return line;
            }
            pollfd p{fds_[1], POLLIN, 0};
            // Zero means the time ran out and a negative value an error; both end the wait. The
            // time starts again for each piece that arrives.
            if (::poll(&p, 1, waitMs) <= 0) return "";
            char buf[4096];
            ssize_t n = ::recv(fds_[1], buf, sizeof buf, 0);
            if (n <= 0) return "";
            // A line longer than the buffer is put together here over several rounds.
            received_.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    int fds_[2];
    std::string received_;
};

// Keeps each message it is given, including the null value that stands for a request that will get
// no reply.
struct RecordingCallback : JsonRpcCallback {
    std::vector<Json::Value> replies;
    void response(const Json::Value& message) override { replies.push_back(message); }
};

// An override hides the base's other functions of the same name; the using line keeps them
// visible.
struct RecordingNotification : JsonRpcNotification {
    std::vector<Json::Value> params;
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value& p) override { params.push_back(p); }
};

struct ThrowingNotification : JsonRpcNotification {
    using JsonRpcNotification::invoke;
    void invoke(const Json::Value&) override { throw std::runtime_error("note broke"); }
};

// Stores the response handle and does not answer, so a test can choose when to reply, reply twice
// or reply too late. With fail set it throws before storing anything.
struct RequestHandler : JsonRpcMethod {
    std::vector<std::shared_ptr<Response>> handles;
    bool fail = false;
    void invoke(const Json::Value&, std::shared_ptr<Response> response) override {
        if (fail) throw std::runtime_error("bad thing");
        handles.push_back(response);
    }
};

using testsupport::parseJson;

class JsonRpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        rpc.setOutputStream(stream);
        rpc.addMethod("note", note);
        rpc.addMethod("throws", throwing);
        rpc.addMethod("request", handler);
        // This local pointer is the fixture's only hold on the handler and ends with SetUp, which
        // leaves the name registered without an owner here.
        auto gone = std::make_shared<RecordingNotification>();
        rpc.addMethod("gone", gone);
    }
    void feed(const std::string& text) { rpc.feed(text.data(), text.size()); }

    // Whatever the peer received since the last call, up to a marker request
    // that is always answered, so "no reply" is checked without waiting.
    std::vector<std::string> repliesTo(const std::string& input) {
        feed(input);
        feed(R"({"jsonrpc":"2.0","method":"marker","id":"end"})");
        std::vector<std::string> lines;
        // Compared byte for byte, so key order and the closing newline count. The id "end" must
        // not be used by a test's own input, or its reply would be taken for the marker.
        const std::string marker =
            R"({"error":{"code":-32601,"message":"method not found"},"id":"end","jsonrpc":"2.0"})"
            "\n";
        while (true) {
            std::string line = stream->readLine();
            // An empty line means that the wait ran out; leaving the loop here keeps a lost marker
            // from hanging the test.
            if (line.empty()) {
                ADD_FAILURE() << "marker reply missing";
                break;
            }
            if (line == marker) break;
            lines.push_back(line);
        }
        return lines;
    }

    std::shared_ptr<SocketPairStream> stream = std::make_shared<SocketPairStream>();
    std::shared_ptr<RecordingNotification> note = std::make_shared<RecordingNotification>();
    std::shared_ptr<ThrowingNotification> throwing = std::make_shared<ThrowingNotification>();
    std::shared_ptr<RequestHandler> handler = std::make_shared<RequestHandler>();
    // Declared last and so destroyed first: the engine answers open requests as it goes, while the
    // stream and the handlers still exist.
    JsonRpc rpc;
};

TEST_F(JsonRpcTest, WritesRequestsAndNotificationsAsCompactLines) {
    // Without a callback the call goes out as a notification: the line has no id, and the next id
    // stays 0.
    rpc.invoke("hello", Json::Value(Json::arrayValue), std::weak_ptr<JsonRpcCallback>());
    EXPECT_EQ(stream->readLine(), "{\"jsonrpc\":\"2.0\",\"method\":\"hello\",\"params\":[]}\n");
    EXPECT_EQ(rpc.nextId(), 0);

    auto callback = std::make_shared<RecordingCallback>();
    Json::Value params(Json::objectValue);
    // Set before "a" but expected after it, because JsonCpp writes members in key order. The null
    // member has to be written too, not dropped.
    params["b"] = "x y";
    params["a"] = Json::Value(Json::nullValue);
    for (int i = 0; i < 3; ++i) {
        rpc.invoke("getjobs", params, callback);
        EXPECT_EQ(stream->readLine(), "{\"id\":" + std::to_string(i) +
                                          ",\"jsonrpc\":\"2.0\",\"method\":\"getjobs\","
                                          "\"params\":{\"a\":null,\"b\":\"x y\"}}\n");
    }

    // A new connection starts the ids again and answers the open requests of
    // the old one with a null value.
    auto second = std::make_shared<SocketPairStream>();
    rpc.setOutputStream(second);
    // One reply for each of the three requests with ids 0 to 2, although they share one callback.
    EXPECT_EQ(callback->replies.size(), 3u);
    for (const auto& reply : callback->replies) EXPECT_TRUE(reply.isNull());
    // Takes id 0 again. This could be confused with the old request 0 if that one were still
    // waiting, which is why changing the stream settles all of them first.
    rpc.invoke("getjobs", Json::Value(Json::objectValue), callback);
    EXPECT_EQ(second->readLine(),
              "{\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"getjobs\",\"params\":{}}\n");
    // Handlers carry over to the new connection.
    const std::string n = R"({"jsonrpc":"2.0","method":"note","params":[1]})";
    // The method was registered in SetUp, before the stream was changed. The check right after it
    // relies on feed handing the message over before it returns.
    rpc.feed(n.data(), n.size());
    ASSERT_EQ(note->params.size(), 1u);
}

TEST_F(JsonRpcTest, AnswersBadInputWithTheRightErrorReply) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> replies;
    };
    const std::string parseError =
        R"({"error":{"code":-32700,"message":"parse error"},"id":null,"jsonrpc":"2.0"})"
        "\n";
    const std::string invalidNull =
        R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"
        "\n";
    const std::string deep = testsupport::deeplyNested(5000);
    // Text that cannot be parsed gives -32700, and valid JSON that is no valid message gives
    // -32600. The reply repeats the id where one can be read and has null otherwise. Batches are
    // answered with one array that leaves notifications out, and when nothing remains to be
    // answered, no line is sent, not even an empty array. All cases share one engine, so each also
    // shows that the input before it did not upset the stream.
    const std::vector<Case> cases = {
        {"not JSON", R"({"a":})", {parseError}},
        {"mismatched brackets", "{]", {parseError}},
        {"nesting deeper than the parser allows", deep, {parseError}},
        {"a bare letter", "x", {parseError}},
        {"a bare number", "5", {invalidNull}},
        {"an empty batch", "[]", {invalidNull}},
        {"unknown method, no id",
         R"({"jsonrpc":"2.0","method":"nosuch"})",
         {R"({"error":{"code":-32601,"message":"method not found"},"id":null,"jsonrpc":"2.0"})"
          "\n"}},
        {"unknown method with an id",
         R"({"jsonrpc":"2.0","method":"nosuch","id":4})",
         {R"({"error":{"code":-32601,"message":"method not found"},"id":4,"jsonrpc":"2.0"})"
          "\n"}},
        {"wrong protocol version",
         R"({"jsonrpc":"1.0","method":"note","id":"a"})",
         {R"({"error":{"code":-32600,"message":"invalid request"},"id":"a","jsonrpc":"2.0"})"
          "\n"}},
        {"neither request nor reply",
         R"({"jsonrpc":"2.0","id":3})",
         {R"({"error":{"code":-32600,"message":"invalid request"},"id":3,"jsonrpc":"2.0"})"
          "\n"}},
        {"method that is not a string",
         R"({"jsonrpc":"2.0","method":7,"id":3})",
         {R"({"error":{"code":-32600,"message":"invalid request"},"id":3,"jsonrpc":"2.0"})"
          "\n"}},
        {"batch of two notifications",
         R"([{"jsonrpc":"2.0","method":"note"},)"
         R"({"jsonrpc":"2.0","method":"note"}])",
         {}},
        {"batch with an unknown request and a notification",
         R"([{"jsonrpc":"2.0","method":"nosuch","id":1},{"jsonrpc":"2.0","method":"note"}])",
         {R"([{"error":{"code":-32601,"message":"method not found"},"id":1,"jsonrpc":"2.0"}])"
          "\n"}},
        {"batch element that is not an object",
         "[1]",
         {R"([{"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"}])"
          "\n"}},
        {"request whose handler throws",
         R"({"jsonrpc":"2.0","method":"request","id":9})",
         {R"({"error":{"code":-32603,"data":"bad thing","message":"exception in method"},)"
          R"("id":9,"jsonrpc":"2.0"})"
          "\n"}},
        {"notification whose handler throws", R"({"jsonrpc":"2.0","method":"throws"})", {}},
        {"notification for a handler that is gone", R"({"jsonrpc":"2.0","method":"gone"})", {}},
        {"reply to an id never handed out", R"({"jsonrpc":"2.0","result":1,"id":77})", {}},
        {"error reply with a null id",
         R"({"jsonrpc":"2.0","error":{"code":1,"message":"m"},"id":null})",
         {}},
    };
    // Needed for the case whose handler throws; without it the handler would store its handle and
    // the expected error would not come.
    handler->fail = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repliesTo(c.input), c.replies);
    }
}

TEST_F(JsonRpcTest, RoutesEachReplyOnceToItsCallback) {
    auto first = std::make_shared<RecordingCallback>();
    auto second = std::make_shared<RecordingCallback>();
    rpc.invoke("a", Json::Value(Json::objectValue), first);
    rpc.invoke("b", Json::Value(Json::objectValue), second);
    // Takes the two request lines off the socket; otherwise they would turn up among the replies
    // collected below.
    EXPECT_FALSE(stream->readLine().empty());
    EXPECT_FALSE(stream->readLine().empty());

    // Replies arrive in a different order, split across reads; the second
    // reply to id 1 is dropped, and nothing is sent back for any of them.
    const std::string replies =
        R"({"jsonrpc":"2.0","result":{"x":"}"},"id":1}{"jsonrpc":"2.0",)"
        R"("error":{"code":-5,"message":"no"},"id":0}{"jsonrpc":"2.0","result":2,"id":1})";
    EXPECT_TRUE(repliesTo(replies.substr(0, 10) + replies.substr(10)).empty());
    // The first call has id 0 and gets the error, although the reply to id 1 came before it.
    ASSERT_EQ(first->replies.size(), 1u);
    EXPECT_EQ(first->replies[0]["error"]["code"].asInt(), -5);
    // Still one, since an id is no longer waiting after its first reply. The "}" inside the text
    // also shows that brackets within strings do not end a message early.
    ASSERT_EQ(second->replies.size(), 1u);
    EXPECT_EQ(second->replies[0]["result"]["x"].asString(), "}");

    // A callback whose owner let go loses its reply.
    auto dropped = std::make_shared<RecordingCallback>();
    rpc.invoke("c", Json::Value(Json::objectValue), dropped);
    stream->readLine();
    // The engine must not be what keeps the callback alive. If it held a shared pointer, this one
    // would not have expired at the end.
    std::weak_ptr<RecordingCallback> weak = dropped;
    dropped.reset();
    EXPECT_TRUE(repliesTo(R"({"jsonrpc":"2.0","result":3,"id":2})").empty());
    EXPECT_TRUE(weak.expired());
}

// A reply that cannot be read still ends the wait of the call it may have
// answered: the call named by its id, or every waiting call when no id can be
// read. The peer gets its parse error as before, and the other calls keep
// waiting for their own replies.
TEST_F(JsonRpcTest, AnUnreadableReplyFailsTheCallsItMayHaveAnswered) {
    const std::string deep = testsupport::deeplyNested(1100);
    const std::string parseError =
        R"({"error":{"code":-32700,"message":"parse error"},"id":null,"jsonrpc":"2.0"})"
        "\n";
    struct Case {
        const char* name;
        // The input, given the ids of the three waiting calls.
        std::function<std::string(int, int, int)> input;
        // Says for each of the three waiting calls whether the input has to end it with an error.
        std::vector<bool> failed;
    };
    auto id = [](int n) { return std::to_string(n); };
    // The id has to be found before or after the part that is too deep, and an "id" quoted inside
    // a message text must not count. Input that may be a reply but shows no usable id ends every
    // waiting call. A message with a method is a request or notification, so it ends none, even if
    // its id equals that of a waiting call. The bare letter and an id that nobody waits for end
    // none either.
    const std::vector<Case> cases = {
        {"deep result, id first",
         [&](int, int b, int) {
             return R"({"jsonrpc":"2.0","id":)" + id(b) + R"(,"result":)" + deep + "}";
         },
         {false, true, false}},
        {"deep result, id last",
         [&](int a, int, int) {
             return R"({"jsonrpc":"2.0","result":{"m":)" + deep + R"(},"id":)" + id(a) + "}";
         },
         {true, false, false}},
        {"deep error data, id in quotes inside strings before it",
         [&](int, int, int c) {
             return R"({"jsonrpc":"2.0","error":{"code":1,"message":"\"id\":0,}","data":)" + deep +
                    R"(},"id":)" + id(c) + "}";
         },
         {false, false, true}},
        {"deep id",
         [&](int, int, int) { return R"({"jsonrpc":"2.0","result":1,"id":)" + deep + "}"; },
         {true, true, true}},
        {"no id",
         [&](int, int, int) { return R"({"jsonrpc":"2.0","result":)" + deep + "}"; },
         {true, true, true}},
        {"deep batch", [&](int, int, int) { return "[" + deep + "]"; }, {true, true, true}},
        {"mismatched brackets",
         [&](int, int, int) { return std::string("{]"); },
         {true, true, true}},
        {"deep notification",
         [&](int, int, int) {
             return R"({"jsonrpc":"2.0","method":"note","params":)" + deep + "}";
         },
         {false, false, false}},
        {"deep request with an id",
         [&](int a, int, int) {
             return R"({"id":)" + id(a) + R"(,"jsonrpc":"2.0","method":"note","params":)" + deep +
                    "}";
         },
         {false, false, false}},
        {"a bare letter", [&](int, int, int) { return std::string("x"); }, {false, false, false}},
        {"deep reply to an id never handed out",
         [&](int, int, int) { return R"({"jsonrpc":"2.0","result":)" + deep + R"(,"id":999})"; },
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<RecordingCallback>> calls;
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i) {
            // Read before the call, as invoke takes this id and moves on. Ids keep rising over the
            // cases: 0 to 2 in the first, 3 to 5 in the second. With eleven cases they end at 32,
            // so 999 stays unused.
            ids.push_back(rpc.nextId());
            calls.push_back(std::make_shared<RecordingCallback>());
            rpc.invoke("read_eeprom", Json::Value(Json::objectValue), calls.back());
            stream->readLine();
        }
        // Whatever happens to the waiting calls, the peer sees one parse error and nothing more.
        EXPECT_EQ(repliesTo(c.input(ids[0], ids[1], ids[2])), std::vector<std::string>{parseError});
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            if (!c.failed[i]) {
                EXPECT_TRUE(calls[i]->replies.empty());
                // The call still takes its own reply.
                repliesTo(R"({"jsonrpc":"2.0","result":5,"id":)" + id(ids[i]) + "}");
                // This also settles the call, so the next case starts with no request left
                // waiting.
                ASSERT_EQ(calls[i]->replies.size(), 1u);
                EXPECT_EQ(calls[i]->replies[0]["result"].asInt(), 5);
                continue;
            }
            ASSERT_EQ(calls[i]->replies.size(), 1u);
            // The engine makes up this reply itself. It has the shape of an error from the peer,
            // with the id of the call it ends, so a callback can treat both alike.
            const Json::Value& reply = calls[i]->replies[0];
            EXPECT_EQ(reply["id"].asInt(), ids[i]);
            EXPECT_EQ(reply["error"]["code"].asInt(), -32700);
            EXPECT_EQ(reply["error"]["message"].asString(),
                      "the service's reply could not be read");
            // Only the presence of a detail text is checked, so its wording may change.
            EXPECT_FALSE(reply["error"]["data"].asString().empty());
            // Its late reply, should one come, finds nobody waiting.
            repliesTo(R"({"jsonrpc":"2.0","result":5,"id":)" + id(ids[i]) + "}");
            EXPECT_EQ(calls[i]->replies.size(), 1u);
        }
    }
}

TEST_F(JsonRpcTest, AThrowingCallbackDoesNotStopTheStream) {
    // Stands for any caller whose own code fails while it handles a reply.
    struct Throwing : JsonRpcCallback {
        void response(const Json::Value&) override { throw std::runtime_error("callback broke"); }
    };
    auto throwing = std::make_shared<Throwing>();
    auto after = std::make_shared<RecordingCallback>();
    rpc.invoke("a", Json::Value(Json::objectValue), throwing);
    rpc.invoke("b", Json::Value(Json::objectValue), after);
    stream->readLine();
    stream->readLine();
    // Both replies come in one piece of input. The exception from the first must neither leave
    // feed nor cost the second its delivery, and the peer is told nothing about it.
    EXPECT_TRUE(
        repliesTo(R"({"jsonrpc":"2.0","result":1,"id":0}{"jsonrpc":"2.0","result":2,"id":1})")
            .empty());
    ASSERT_EQ(after->replies.size(), 1u);
}

TEST_F(JsonRpcTest, DispatchesParamsAndAnswersThroughTheResponseHandle) {
    EXPECT_TRUE(repliesTo(R"({"jsonrpc":"2.0","method":"note","params":"text"})"
                          R"({"jsonrpc":"2.0","method":"note"})")
                    .empty());
    ASSERT_EQ(note->params.size(), 2u);
    // Params are handed over as they came, here a plain text; when they are left out, the handler
    // gets an empty object and not null.
    EXPECT_EQ(note->params[0], Json::Value("text"));
    EXPECT_EQ(note->params[1], Json::Value(Json::objectValue));

    // A request to a handler that never answers gets no reply.
    EXPECT_TRUE(repliesTo(R"({"jsonrpc":"2.0","method":"note","id":5})").empty());

    EXPECT_TRUE(repliesTo(R"({"jsonrpc":"2.0","method":"request","id":"r1"})").empty());
    ASSERT_EQ(handler->handles.size(), 1u);
    auto handle = handler->handles[0];
    // The id is kept as the peer sent it, so the text "r1" goes back as text.
    EXPECT_EQ(handle->id(), Json::Value("r1"));
    EXPECT_FALSE(handle->answered());
    EXPECT_TRUE(handle->sendResult(Json::Value(42)));
    EXPECT_EQ(stream->readLine(), "{\"id\":\"r1\",\"jsonrpc\":\"2.0\",\"result\":42}\n");
    EXPECT_TRUE(handle->answered());
    // A request takes one answer. The second attempt returns false and does not throw, so a
    // handler can find out that it came too late.
    EXPECT_FALSE(handle->sendError(1, "again"));
    // Once answered, the engine holds the handle no longer.
    handler->handles.clear();
    // The test's own copies were cleared on the line above, so a count of 1 means that this local
    // handle is the last one.
    EXPECT_EQ(handle.use_count(), 1);

    EXPECT_TRUE(repliesTo(R"({"jsonrpc":"2.0","method":"request","id":6})").empty());
    auto late = handler->handles.back();
    rpc.setOutputStream(std::make_shared<SocketPairStream>());
    // The request came over the old connection. Its answer must not go to a new peer, which may
    // have an open request with the same id.
    EXPECT_FALSE(late->sendResult(Json::Value(1)));
}

TEST_F(JsonRpcTest, DestroyingTheEngineAnswersOpenRequestsWithNullOnce) {
    auto first = std::make_shared<RecordingCallback>();
    auto second = std::make_shared<RecordingCallback>();
    {
        // Shares the stream with the fixture's engine, which sends nothing in this test. Leaving
        // the block destroys this engine while both calls are open.
        JsonRpc engine;
        engine.setOutputStream(stream);
        engine.invoke("a", Json::Value(Json::objectValue), first);
        engine.invoke("b", Json::Value(Json::objectValue), second);
    }
    // The size check matters as much as the null value: a second notice could make a caller clean
    // up twice.
    ASSERT_EQ(first->replies.size(), 1u);
    ASSERT_EQ(second->replies.size(), 1u);
    EXPECT_TRUE(first->replies[0].isNull());
    EXPECT_TRUE(second->replies[0].isNull());
}

// A caller that retries from its callback while the engine goes is refused,
// not handed a dangling engine.
TEST_F(JsonRpcTest, CallbacksCallingAgainDuringDestructionAreRefused) {
    struct Retrying : JsonRpcCallback {
        JsonRpc* engine = nullptr;
        std::vector<std::string> outcomes;
        void response(const Json::Value&) override {
            try {
                // Called from inside the engine's destructor, this has to throw. The feed below is
                // then not reached, and the outcome is "refused".
                engine->invoke("again", Json::Value(Json::objectValue), self);
                engine->feed("{}\n", 3);
                outcomes.push_back("sent");
            } catch (const JsonRpcInvalidOutputStream&) {
                outcomes.push_back("refused");
            }
        }
        // Weak because the object points to itself here; a shared pointer would keep it alive for
        // good.
        std::weak_ptr<JsonRpcCallback> self;
    };
    auto retrying = std::make_shared<Retrying>();
    retrying->self = retrying;
    {
        JsonRpc engine;
        // Stays valid only within this block. The callback uses it while the destructor runs, the
        // last moment at which it may be used.
        retrying->engine = &engine;
        engine.setOutputStream(stream);
        engine.invoke("first", Json::Value(Json::objectValue), retrying);
    }
    // A single entry also shows that the refused retry was not left waiting and answered in turn,
    // which would have run the callback again.
    EXPECT_EQ(retrying->outcomes, std::vector<std::string>{"refused"});
}

TEST_F(JsonRpcTest, RefusesToSendWithoutAStream) {
    JsonRpc engine;
    auto callback = std::make_shared<RecordingCallback>();
    EXPECT_THROW(
        {
            try {
                // The inner try checks the text of the exception and then throws it on, so that
                // EXPECT_THROW can check its type.
                engine.invoke("a", Json::Value(Json::objectValue), callback);
            } catch (const JsonRpcInvalidOutputStream& e) {
                EXPECT_STREQ(e.what(), "Invalid JsonRpcOutputStream");
                throw;
            }
        },
        JsonRpcInvalidOutputStream);
    {
        // Destroyed at the end of this block. The engine was given a stream but does not own it,
        // so the next call has to fail as if none had been set.
        auto gone = std::make_shared<SocketPairStream>();
        engine.setOutputStream(gone);
    }
    EXPECT_THROW(engine.invoke("a", Json::Value(), {}), JsonRpcInvalidOutputStream);
    // The failed request's callback hears of it when the engine is reset.
    engine.setOutputStream(stream);
    // The stream was set twice after the failed request, yet its callback is told only once.
    ASSERT_EQ(callback->replies.size(), 1u);
    EXPECT_TRUE(callback->replies[0].isNull());
}

TEST_F(JsonRpcTest, EndedInputAnswersOpenRequestsAndRefusesNewOnes) {
    auto callback = std::make_shared<RecordingCallback>();
    rpc.invoke("a", Json::Value(Json::objectValue), callback);
    rpc.abandonPending();  // input has not ended: nothing happens
    EXPECT_TRUE(callback->replies.empty());
    rpc.feedEnd();
    // It takes both steps: feedEnd marks the input as ended, and this call then answers what is
    // still open.
    rpc.abandonPending();
    ASSERT_EQ(callback->replies.size(), 1u);
    EXPECT_TRUE(callback->replies[0].isNull());
    // The stream could still carry the request, but no reply can arrive any more, so sending is
    // refused and the caller is not left waiting.
    EXPECT_THROW(rpc.invoke("b", Json::Value(Json::objectValue), callback),
                 JsonRpcInvalidOutputStream);
    // A new connection takes requests again.
    rpc.setOutputStream(stream);
    rpc.invoke("b", Json::Value(Json::objectValue), callback);
    // The ids started again at 0 with the new connection, and the request just sent took that one.
    EXPECT_EQ(rpc.nextId(), 1);
}

TEST_F(JsonRpcTest, WritersOnManyThreadsNeverInterleave) {
    auto callback = std::make_shared<RecordingCallback>();
    const int threads = 4, perThread = 200;
    // Longer than the 4096 bytes read at a time, so each line arrives in several pieces and mixed
    // writes would have a real chance to show.
    std::string big(10000, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // All workers share one callback and one stream; the engine alone has to keep lines
            // whole and ids unique.
            for (int i = 0; i < perThread; ++i) rpc.invoke("w", Json::Value(big), callback);
        });
    }
    std::set<int> ids;
    for (int i = 0; i < threads * perThread; ++i) {
        // Mixed lines would fail to parse or give a text of another length.
        Json::Value v = parseJson(stream->readLine());
        EXPECT_EQ(v["params"].asString().size(), big.size());
        ids.insert(v["id"].asInt());
    }
    // Joined only after all lines are read. About 8 MB are written, more than a socket usually
    // buffers, so writers may block until the test reads, and joining first could wait for ever.
    for (auto& w : workers) w.join();
    EXPECT_EQ(ids.size(), std::size_t(threads * perThread));
    // 800 different ids with 799 as the largest mean that numbering from 0 left no gap.
    EXPECT_EQ(*ids.rbegin(), threads * perThread - 1);
}

TEST(JsonRpcException, WhatTextCarriesMethodParamsMessageAndData) {
    Json::Value params(Json::objectValue);
    params["id"] = 3;
    Json::Value data(Json::objectValue);
    data["exception"]["name"] = "NoSuchJob";
    JsonRpcException e("canceljob", params, -32000, "no such job", data);
    // Fixes the whole layout: params and data appear as compact JSON, each part on its own
    // indented line, with an empty line after the params.
    EXPECT_STREQ(e.what(),
                 "JsonRpcException(methodName=canceljob\n  params={\"id\":3}\n\n  message=no such "
                 "job\n  data={\"exception\":{\"name\":\"NoSuchJob\"}}\n");
    EXPECT_EQ(e.code(), -32000);
    EXPECT_EQ(e.message(), "no such job");
    EXPECT_EQ(e.data()["exception"]["name"].asString(), "NoSuchJob");
    JsonRpcException copy = e;
    // Exceptions may be copied while they are thrown, so a copy has to carry the same text as the
    // original.
    EXPECT_STREQ(copy.what(), e.what());
}

}  // namespace
