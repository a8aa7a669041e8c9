#include "raw_client.h"

#include <standin/server.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using standin::Answer;
using standin::Scenario;
using standin::Server;
using standin::WriteMode;
using standin::testing::compactJson;
using standin::testing::parseJson;
using standin::testing::RawClient;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class StandinControls : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<Server>(Scenario::defaults());
        server->start("tcp:127.0.0.1:0");
    }
    std::unique_ptr<Server> server;
};

TEST_F(StandinControls, NotifySendsToEveryConnection) {
    RawClient first(server->port());
    RawClient second(server->port());
    first.call("hello");
    second.call("hello");
    first.call("standin.notify",
               parseJson(R"({"method": "camera_closed", "params": "/dev/cam0"})"));
    for (RawClient* client : {&first, &second}) {
        const Json::Value n = client->nextNotification("camera_closed");
        EXPECT_EQ(n["params"].asString(), "/dev/cam0");
        EXPECT_FALSE(n.isMember("id"));
    }
    server->notify("printerchanged", parseJson(R"({"name": "x"})"));
    EXPECT_EQ(second.nextNotification("printerchanged")["params"]["name"].asString(), "x");
}

TEST_F(StandinControls, AnswersReplaceTheSimulatedBehaviour) {
    RawClient client(server->port());
    client.call("standin.answer",
                parseJson(R"({"method": "getjobs", "result": [{"id": 1}], "times": 1})"));
    EXPECT_EQ(client.call("getjobs"), parseJson(R"([{"id": 1}])"));
    EXPECT_EQ(client.call("getjobs"), parseJson("[]"));  // used up: normal again

    client.call("standin.answer", parseJson(R"({"method": "print",
        "error": {"code": 42, "message": "nope", "name": "PrintQueuedException",
                  "data": {"detail": "queue full"}}})"));
    const Json::Value refused = client.reply(client.request("print", parseJson("{}")));
    EXPECT_EQ(refused["error"]["code"].asInt(), 42);
    EXPECT_EQ(refused["error"]["message"].asString(), "nope");
    EXPECT_EQ(refused["error"]["data"]["name"].asString(), "PrintQueuedException");
    EXPECT_EQ(refused["error"]["data"]["exception"]["name"].asString(), "PrintQueuedException");
    EXPECT_EQ(refused["error"]["data"]["detail"].asString(), "queue full");

    server->refuse("hello", "ServiceStartingError");
    EXPECT_EQ(client.reply(client.request("hello"))["error"]["data"]["name"].asString(),
              "ServiceStartingError");
    client.call("standin.clear_answers");
    EXPECT_TRUE(client.call("hello").isObject());

    // A bad control call is an error reply, not a dropped connection.
    const Json::Value bad =
        client.reply(client.request("standin.answer", parseJson(R"({"result": 1})")));
    EXPECT_EQ(bad["error"]["data"]["name"].asString(), "ControlError");
    EXPECT_EQ(client.reply(client.request("standin.nothing"))["error"]["code"].asInt(), -32601);
}

TEST_F(StandinControls, SilentAndDelayedAnswers) {
    RawClient client(server->port());
    client.call("standin.answer",
                parseJson(R"({"method": "getports", "silent": true, "times": 1})"));
    const int silent = client.request("getports");
    EXPECT_TRUE(client.quietFor(150ms));
    EXPECT_EQ(server->waitForRequest("getports").id.asInt(), silent);

    Answer late;
    late.delayMs = 300;
    server->setAnswer("getprinters", late);
    const auto asked = Clock::now();
    const int delayed = client.request("getprinters");
    const int quick = client.request("hello");
    // The quick call overtakes the delayed one.
    EXPECT_EQ(client.next()["id"].asInt(), quick);
    const Json::Value reply = client.next();
    EXPECT_EQ(reply["id"].asInt(), delayed);
    EXPECT_GE(Clock::now() - asked, 300ms);
    EXPECT_EQ(reply["result"].size(), 2u);

    // A delayed print acts only when it answers: the reply still comes first.
    late.delayMs = 50;
    server->setAnswer("print", late);
    client.request("print", parseJson(R"({"machine_name": "Bench Corvela 2X", "input_file": "/a",
        "slicer_name": "tessaloom", "slicer_settings": {}, "material_name": [],
        "gcode_processor_names": null, "has_start_end": false})"));
    EXPECT_TRUE(client.next()["result"]["id"].isInt());
    EXPECT_EQ(client.next()["method"].asString(), "jobadded");
}

TEST_F(StandinControls, RequestLogRecordsParamsButNotControls) {
    RawClient first(server->port());
    RawClient second(server->port());
    first.call("hello", Json::Value(Json::arrayValue));
    second.notification("getjobs", parseJson(R"({"x": [1, 2]})"));
    first.reply(first.request("print", parseJson(R"({"machine_name": "Z", "input_file": "f"})")));
    first.call("standin.requests");
    server->waitForRequest("print");
    server->waitForRequest("getjobs");

    const auto records = server->requests();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].method, "hello");
    EXPECT_EQ(records[0].params, Json::Value(Json::arrayValue));
    EXPECT_EQ(records[0].connection, 1);
    std::map<std::string, standin::RequestRecord> byMethod;
    for (const auto& r : records) {
        byMethod[r.method] = r;
    }
    EXPECT_TRUE(byMethod["getjobs"].id.isNull());
    EXPECT_EQ(byMethod["getjobs"].connection, 2);
    EXPECT_EQ(byMethod["getjobs"].params, parseJson(R"({"x": [1, 2]})"));
    EXPECT_EQ(byMethod["print"].params["machine_name"].asString(), "Z");

    // The same log over the socket.
    const Json::Value logged = first.call("standin.requests");
    ASSERT_EQ(logged.size(), 3u);
    for (Json::ArrayIndex i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i], records[i].toJson());
    }
    first.call("standin.clear_requests");
    EXPECT_TRUE(server->requests().empty());
    EXPECT_THROW(server->waitForRequest("hello", 50ms), std::runtime_error);
}

TEST_F(StandinControls, DropsTheConnectionAfterReceivedDocuments) {
    RawClient client(server->port());
    client.call("standin.drop_after", parseJson(R"({"received": 2})"));
    EXPECT_TRUE(client.call("hello").isObject());
    client.request("getprinters");
    EXPECT_TRUE(client.closedWithin(2s));
    // The dropping request is on record though it had no answer.
    EXPECT_EQ(server->waitForRequest("getprinters").method, "getprinters");

    // New connections are counted from their start.
    RawClient next(server->port());
    EXPECT_TRUE(next.call("hello").isObject());
    next.request("hello");
    EXPECT_TRUE(next.closedWithin(2s));

    server->dropAfter(0, 0);
    RawClient kept(server->port());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(kept.call("hello").isObject());
    }
}

TEST_F(StandinControls, DropsTheConnectionAfterSentDocuments) {
    server->dropAfter(0, 2);
    RawClient client(server->port());
    EXPECT_TRUE(client.call("hello").isObject());
    EXPECT_TRUE(client.call("hello").isObject());
    EXPECT_TRUE(client.closedWithin(2s));
    const auto deadline = Clock::now() + 2s;
    while (server->openConnections() != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(server->openConnections(), 0);
}

TEST_F(StandinControls, RefusesConnectionsWhileAsked) {
    const int port = server->port();
    server->setRefuseConnections(true);
    EXPECT_THROW(RawClient{port}, std::runtime_error);
    server->setRefuseConnections(false);
    RawClient client(port);
    EXPECT_TRUE(client.call("hello").isObject());

    // The same over the socket; the asking connection stays open.
    client.call("standin.refuse_connections", parseJson(R"({"refuse": true})"));
    EXPECT_THROW(RawClient{port}, std::runtime_error);
    client.call("standin.refuse_connections", parseJson(R"({"refuse": false})"));
    RawClient again(port);
    EXPECT_TRUE(again.call("hello").isObject());
}

TEST_F(StandinControls, SplitWritesStillCarryWholeDocuments) {
    RawClient client(server->port());
    client.call("standin.write_mode", parseJson(R"({"mode": "split", "seed": 7})"));
    const std::size_t readsBefore = client.readSizes().size();
    const Json::Value printers = client.call("getprinters");
    EXPECT_EQ(printers.size(), 2u);
    // The reply of more than a kilobyte went out in many small writes, paced
    // so that they arrive in more than one read.
    EXPECT_GT(client.readSizes().size() - readsBefore, 1u);
}

TEST_F(StandinControls, MergedWritesCarrySeveralDocuments) {
    WriteMode merge;
    merge.kind = WriteMode::Kind::Merge;
    merge.count = 3;
    merge.windowMs = 2000;
    server->setWriteMode(merge);
    RawClient client(server->port());
    const int a = client.request("hello");
    const int b = client.request("getjobs");
    const int c = client.request("getports");
    EXPECT_EQ(client.next()["id"].asInt(), a);
    EXPECT_EQ(client.next()["id"].asInt(), b);
    EXPECT_EQ(client.next()["id"].asInt(), c);
    ASSERT_EQ(client.readSizes().size(), 1u);

    // A lone document goes out when the window closes.
    merge.windowMs = 20;
    server->setWriteMode(merge);
    EXPECT_TRUE(client.call("hello").isObject());
}

TEST_F(StandinControls, AnswersMalformedInput) {
    struct Case {
        const char* sent;
        const char* reply;  // null: no reply at all
    };
    const std::vector<Case> cases = {
        {"garbage\n", R"({"jsonrpc":"2.0","id":null,"code":-32700})"},
        {"{\"jsonrpc\": \"2.0\", \"method\": }\n", R"({"jsonrpc":"2.0","id":null,"code":-32700})"},
        {"5\n", R"({"jsonrpc":"2.0","id":null,"code":-32600})"},
        {"[]", R"({"jsonrpc":"2.0","id":null,"code":-32600})"},
        {R"({"jsonrpc":"1.0","method":"hello","id":7})",
         R"({"jsonrpc":"2.0","id":7,"code":-32600})"},
        {R"({"jsonrpc":"2.0","method":5,"id":8})", R"({"jsonrpc":"2.0","id":8,"code":-32600})"},
        {R"({"jsonrpc":"2.0","method":"hello","params":3,"id":9})",
         R"({"jsonrpc":"2.0","id":9,"code":-32600})"},
        {R"({"jsonrpc":"2.0","method":"no_such"})", nullptr},
        {R"({"jsonrpc":"2.0","result":1,"id":3})", nullptr},
    };
    RawClient client(server->port());
    for (const auto& c : cases) {
        client.sendRaw(c.sent);
        if (!c.reply) {
            EXPECT_TRUE(client.quietFor(100ms)) << c.sent;
            continue;
        }
        const Json::Value expected = parseJson(c.reply);
        const Json::Value reply = client.next();
        EXPECT_EQ(reply["id"], expected["id"]) << c.sent;
        EXPECT_EQ(reply["error"]["code"], expected["code"]) << c.sent << " " << compactJson(reply);
    }
    // The connection survives all of it.
    EXPECT_TRUE(client.call("hello").isObject());
}

TEST_F(StandinControls, AnswersBatches) {
    RawClient client(server->port());
    client.sendRaw(R"([{"jsonrpc":"2.0","method":"hello","id":1},)"
                   R"({"jsonrpc":"2.0","method":"getjobs"},)"
                   R"({"jsonrpc":"2.0","method":"no_such","id":"b"}, 4])");
    const Json::Value replies = client.next();
    ASSERT_TRUE(replies.isArray()) << compactJson(replies);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]["id"].asInt(), 1);
    EXPECT_TRUE(replies[0]["result"].isObject());
    EXPECT_EQ(replies[1]["id"].asString(), "b");
    EXPECT_EQ(replies[1]["error"]["code"].asInt(), -32601);
    EXPECT_EQ(replies[2]["error"]["code"].asInt(), -32600);

    // Only notifications: nothing comes back.
    client.sendRaw(R"([{"jsonrpc":"2.0","method":"hello"}])");
    EXPECT_TRUE(client.quietFor(100ms));
}

TEST_F(StandinControls, ReadsDocumentsWhateverTheClientsWriteBoundaries) {
    RawClient client(server->port());
    const std::string request = R"({"jsonrpc":"2.0","method":"hello","params":[],"id":1})";
    for (char c : request) {
        client.sendRaw(std::string(1, c));
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.next()["id"].asInt(), 1);

    // Three requests in one write, with no line feeds between them.
    client.sendRaw(R"({"jsonrpc":"2.0","method":"hello","id":2})"
                   R"({"jsonrpc":"2.0","method":"getjobs","id":3})"
                   R"({"jsonrpc":"2.0","method":"getports","params":{"s":"}{"},"id":4})");
    EXPECT_EQ(client.next()["id"].asInt(), 2);
    EXPECT_EQ(client.next()["id"].asInt(), 3);
    EXPECT_EQ(client.next()["id"].asInt(), 4);
}

TEST(StandinServer, ServesALocalSocketAndCleansUp) {
    const std::string path =
        ::testing::TempDir() + "standin_test_" + std::to_string(::getpid()) + ".sock";
    {
        Server server;
        server.start("unix:" + path);
        EXPECT_EQ(server.address().toString(), "unix:" + path);
        RawClient client(path);
        EXPECT_TRUE(client.call("hello").isObject());

        // A second server on the same path is refused while the first answers.
        Server other;
        EXPECT_THROW(other.start("unix:" + path), std::runtime_error);
    }
    EXPECT_THROW(RawClient{path}, std::runtime_error);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(StandinServer, StartsAgainAfterAStopWithAFreshService) {
    Server server;
    server.start("tcp:127.0.0.1:0");
    const int port = server.port();
    {
        RawClient client(port);
        client.call("print", parseJson(R"({"machine_name": "Bench Corvela 2X", "input_file": "/a",
            "slicer_name": "tessaloom", "slicer_settings": {}, "material_name": [],
            "gcode_processor_names": null, "has_start_end": false})"));
        server.stop();
        EXPECT_TRUE(client.closedWithin(2s));
    }
    EXPECT_THROW(RawClient{port}, std::runtime_error);
    server.start("tcp:127.0.0.1:" + std::to_string(port));
    RawClient again(port);
    EXPECT_EQ(again.call("getjobs"), parseJson("[]"));
    // The log is kept across restarts.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].method, "print");
}

TEST(StandinServer, RefusesAnAddressInUse) {
    Server first;
    first.start("tcp:127.0.0.1:0");
    Server second;
    EXPECT_THROW(second.start("tcp:localhost:" + std::to_string(first.port())), std::runtime_error);
}

}  // namespace
