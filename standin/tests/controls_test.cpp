/*
 * Steers a server with its test controls, either by "standin." calls on a connection or by the
 * Server members, and checks what clients then see. The usual path is to start a server on a free
 * port, connect a RawClient, set a control, and read the replies and notifications. Tests that
 * prove an order read with next(), which takes the next document whatever it is; the others ask
 * for a reply by id or a notification by method. Further tests cover malformed input, batches,
 * document boundaries, local sockets and restarts. Answers, plans, limits and the log belong to
 * one server, so no test shares its server with another.
 */
#include "raw_client.h"

#include <testsupport/json.h>
#include <testsupport/temp_dir.h>

#include <standin/server.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// Fast jobs: two steps of 50 percent, 5 ms apart.
const char kFastJobs[] = R"({"settings": {"job_step_ms": 5, "job_progress_step": 50}})";

// Gives each test a server of its own with the default scenario, so that answers, limits and
// connection numbers start afresh. Port 0 lets the system choose a free port, which port() then
// tells; tests can so run side by side.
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
    // A connect can succeed before the server has taken the connection on. The reply to "hello"
    // shows that it has, so the notification below cannot miss either client.
    first.call("hello");
    second.call("hello");
    first.call("standin.notify",
               parseJson(R"({"method": "camera_closed", "params": "/dev/cam0"})"));
    // The client that asked for the notification is among its receivers.
    for (RawClient* client : {&first, &second}) {
        const Json::Value n = client->nextNotification("camera_closed");
        EXPECT_EQ(n["params"].asString(), "/dev/cam0");
        EXPECT_FALSE(n.isMember("id"));
    }
    server->notify("printerchanged", parseJson(R"({"name": "x"})"));
    EXPECT_EQ(second.nextNotification("printerchanged")["params"]["name"].asString(), "x");
}

TEST_F(StandinControls, PushesPrintersOnCommand) {
    RawClient client(server->port());
    client.call("hello");
    client.call("standin.add_printer", parseJson(R"({"name": "Shelf Quintor",
        "printerType": "Quintor Dual, Feedwise  Mk6 or Mk7", "numberOfToolheads": 2})"));
    // Fields that were not given are filled in: the state is IDLE, the display name is the name,
    // and two toolheads give tools "0" and "1", both at 25.
    const Json::Value added = client.nextNotification("printeradded")["params"];
    EXPECT_EQ(added["name"].asString(), "Shelf Quintor");
    EXPECT_EQ(added["state"].asString(), "IDLE");
    EXPECT_EQ(added["displayName"].asString(), "Shelf Quintor");
    EXPECT_EQ(compactJson(added["temperature"]),
              R"({"heated_platforms":[],"tools":{"0":25,"1":25}})");

    // The temperatures stay where they are put when the targets match.
    client.call("standin.change_printer", parseJson(R"({"name": "Shelf Quintor",
        "temperature": {"tools": {"0": 220, "1": 230}, "heated_platforms": [110]},
        "toolhead_target_temperature": [220, 230]})"));
    const Json::Value changed = client.nextNotification("printerchanged")["params"];
    EXPECT_EQ(compactJson(changed["temperature"]),
              R"({"heated_platforms":[110],"tools":{"0":220,"1":230}})");
    // The change did not mention the type, so it must still be the one from the adding: a change
    // is merged into the record and does not replace it.
    EXPECT_EQ(changed["printerType"].asString(), "Quintor Dual, Feedwise  Mk6 or Mk7");

    // Adding a printer of the same name replaces its record.
    client.call("standin.add_printer",
                parseJson(R"({"name": "Shelf Quintor", "displayName": "<b>Q</b>"})"));
    EXPECT_EQ(client.nextNotification("printeradded")["params"]["displayName"].asString(),
              "<b>Q</b>");
    // Counts the records of that name, since a second "printeradded" was sent and a list that
    // merely appended would now hold two.
    int shelves = 0;
    for (const Json::Value& p : client.call("getprinters")) {
        shelves += p["name"].asString() == "Shelf Quintor" ? 1 : 0;
    }
    EXPECT_EQ(shelves, 1);

    // An archetype is changed by its profile name.
    server->changePrinter("corvela_2", parseJson(R"({"displayName": "Profile"})"));
    EXPECT_EQ(client.nextNotification("printerchanged")["params"]["displayName"].asString(),
              "Profile");

    // The machine name ties this job to the printer, so that the removal below has a running job
    // to end.
    client.call("standin.add_job", parseJson(R"({"id": 40, "machine_name": "Shelf Quintor",
        "state": "RUNNING"})"));
    client.nextNotification("jobadded");
    server->removePrinter("Shelf Quintor");
    EXPECT_EQ(client.nextNotification("printerremoved")["params"]["state"].asString(),
              "DISCONNECTED");
    // Removing the machine ends its job as a failure. The clients hear of the printer first and of
    // the job through a notification of its own.
    const Json::Value failed = client.nextNotification("jobchanged")["params"];
    EXPECT_EQ(failed["state"].asString(), "STOPPED");
    EXPECT_EQ(failed["conclusion"].asString(), "FAILED");
}

TEST(StandinServer, PushesJobsThatOnlyMoveOnCommand) {
    // Jobs of the service's own would step every millisecond.
    Scenario scenario = Scenario::defaults();
    scenario.settings.jobStepMs = 1;
    // The scenario goes in through the constructor, so this test cannot use the fixture, whose
    // server has the default pace.
    auto server = std::make_unique<Server>(scenario);
    server->start("tcp:127.0.0.1:0");
    RawClient client(server->port());
    client.call("hello");
    server->addJob(
        parseJson(R"({"id": 7, "type": "SLICE_JOB", "machine_name": "Bench Corvela 2X"})"));
    const Json::Value added = client.nextNotification("jobadded")["params"];
    // PENDING is what a job gets when its params name no state. The getjobs call below looks again
    // a round trip later, by which time a job stepped every millisecond could have moved.
    EXPECT_EQ(added["state"].asString(), "PENDING");
    EXPECT_EQ(added["type"].asString(), "SLICE_JOB");
    EXPECT_EQ(client.call("getjobs")[0]["state"].asString(), "PENDING");

    client.call("standin.change_job", parseJson(R"({"id": 7, "state": "RUNNING",
        "progress": {"name": "slicing", "progress": 40}})"));
    // The first change is the test's: the simulation never stepped the job.
    const Json::Value running = client.nextNotification("jobchanged")["params"];
    EXPECT_EQ(running["id"].asInt(), 7);
    EXPECT_EQ(compactJson(running["progress"]), R"({"name":"slicing","progress":40})");
    // Not part of the change, and so kept from the adding.
    EXPECT_EQ(running["machine_name"].asString(), "Bench Corvela 2X");

    // A cancel ends it as the service would.
    client.call("canceljob", parseJson(R"({"id": 7})"));
    // "canceljob" is a method of the service and no control, yet it finds a job that a test
    // pushed.
    const Json::Value canceled = client.nextNotification("jobchanged")["params"];
    EXPECT_EQ(canceled["state"].asString(), "STOPPED");
    EXPECT_EQ(canceled["conclusion"].asString(), "CANCELED");

    // A new job of the service's own takes the next free id.
    server->addJob(parseJson(R"({"id": 12, "state": "STOPPED", "conclusion": "ENDED"})"));
    // The params give no progress: a job added as already ENDED is filled in with 100.
    EXPECT_EQ(client.nextNotification("jobadded")["params"]["progress"]["progress"].asInt(), 100);

    struct Bad {
        const char* control;
        const char* params;
        const char* message;
    };
    // The first row relies on job 7 from above, which keeps its id after the cancel. In the fourth
    // row the id is the string "7", which is not taken for the number. "corvela_2" can be changed
    // under that name, as the printer test shows, but not removed.
    const Bad bad[] = {
        {"add_job", R"({"id": 7})", "add_job: a job with id 7 exists already"},
        {"add_job", R"({"state": "RUNNING"})", "every job needs an integer"},
        {"change_job", R"({"id": 99, "state": "RUNNING"})", "change_job: no job with id 99"},
        {"change_job", R"({"id": "7"})", "change_job: \"id\" must be an integer"},
        {"change_printer", R"({"name": "Nobody"})", "change_printer: no machine named Nobody"},
        {"remove_printer", R"({"name": "corvela_2"})",
         "remove_printer: no attached machine named corvela_2"},
        {"add_printer", R"({"canPrint": true})", "needs a \"name\""},
    };
    // One client sends all the rows, so each row after the first also shows that the refusal
    // before it left the connection open.
    for (const Bad& b : bad) {
        const Json::Value reply =
            client.reply(client.request(std::string("standin.") + b.control, parseJson(b.params)));
        EXPECT_NE(reply["error"]["message"].asString().find(b.message), std::string::npos)
            << b.control << " " << b.params << ": " << compactJson(reply);
    }
}

TEST_F(StandinControls, AnswersReplaceTheSimulatedBehaviour) {
    RawClient client(server->port());
    client.call("standin.answer",
                parseJson(R"({"method": "getjobs", "result": [{"id": 1}], "times": 1})"));
    // The result goes out as it was given and creates nothing: the service has no job 1, as the
    // empty list of the next call shows.
    EXPECT_EQ(client.call("getjobs"), parseJson(R"([{"id": 1}])"));
    EXPECT_EQ(client.call("getjobs"), parseJson("[]"));  // used up: normal again

    client.call("standin.answer", parseJson(R"({"method": "print",
        "error": {"code": 42, "message": "nope", "name": "PrintQueuedException",
                  "data": {"detail": "queue full"}}})"));
    // The planned error comes back although the params of this print are empty.
    const Json::Value refused = client.reply(client.request("print", parseJson("{}")));
    EXPECT_EQ(refused["error"]["code"].asInt(), 42);
    EXPECT_EQ(refused["error"]["message"].asString(), "nope");
    // The name was given once but stands in two places, as wire::error writes it. The "data" of
    // the answer lands beside it, which is where "detail" comes from.
    EXPECT_EQ(refused["error"]["data"]["name"].asString(), "PrintQueuedException");
    EXPECT_EQ(refused["error"]["data"]["exception"]["name"].asString(), "PrintQueuedException");
    EXPECT_EQ(refused["error"]["data"]["detail"].asString(), "queue full");

    server->refuse("hello", "ServiceStartingError");
    EXPECT_EQ(client.reply(client.request("hello"))["error"]["data"]["name"].asString(),
              "ServiceStartingError");
    // The refusal of "hello" was set without a count, so it is lifted here by hand.
    client.call("standin.clear_answers");
    EXPECT_TRUE(client.call("hello").isObject());

    // A bad control call is an error reply, not a dropped connection.
    const Json::Value bad =
        client.reply(client.request("standin.answer", parseJson(R"({"result": 1})")));
    // The params lack "method". Such a mistake is named ControlError, while a control that does
    // not exist gives -32601, the code of an unknown method.
    EXPECT_EQ(bad["error"]["data"]["name"].asString(), "ControlError");
    EXPECT_EQ(client.reply(client.request("standin.nothing"))["error"]["code"].asInt(), -32601);
}

TEST_F(StandinControls, SilentAndDelayedAnswers) {
    RawClient client(server->port());
    client.call("standin.answer",
                parseJson(R"({"method": "getports", "silent": true, "times": 1})"));
    // Sent with request(), which returns the id without waiting; call() would wait for a reply
    // that does not come.
    const int silent = client.request("getports");
    EXPECT_TRUE(client.nothingElseArrived());
    // Shows that the request did arrive, so the silence is the planned answer and not a lost
    // message.
    EXPECT_EQ(server->waitForRequest("getports").id.asInt(), silent);

    // With nothing but a delay set, the answer keeps the service's own result, hence the two
    // printers further down.
    Answer late;
    late.delayMs = 300;
    server->setAnswer("getprinters", late);
    // Taken before the request is sent, so the measured time includes the whole delay of 300 ms.
    // There is no upper bound, because a busy machine may take longer.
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
    // Both lines use next(), which fails the test if "jobadded" overtakes the reply.
    // nextNotification would not prove the order.
    EXPECT_TRUE(client.next()["result"]["id"].isInt());
    EXPECT_EQ(client.next()["method"].asString(), "jobadded");
}

TEST_F(StandinControls, RequestLogRecordsParamsButNotControls) {
    RawClient first(server->port());
    RawClient second(server->port());
    first.call("hello", Json::Value(Json::arrayValue));
    second.notification("getjobs", parseJson(R"({"x": [1, 2]})"));
    // Read with reply(), which hands back an error as well as a result: the log has to hold the
    // request however it was answered.
    first.reply(first.request("print", parseJson(R"({"machine_name": "Z", "input_file": "f"})")));
    first.call("standin.requests");
    // The two clients use separate connections, and the notification has no reply to wait for.
    // Without these waits the log could be read before both requests are in it.
    server->waitForRequest("print");
    server->waitForRequest("getjobs");

    const auto records = server->requests();
    // Three, although "standin.requests" was called as well: controls stay out of the log.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].method, "hello");
    EXPECT_EQ(records[0].params, Json::Value(Json::arrayValue));
    EXPECT_EQ(records[0].connection, 1);
    // The order of "getjobs" and "print" is open, as they came over different connections, so they
    // are looked up by method. "hello" is surely first, because its reply was awaited before the
    // others were sent.
    std::map<std::string, standin::RequestRecord> byMethod;
    for (const auto& r : records) {
        byMethod[r.method] = r;
    }
    // A null id marks a notification in the log.
    EXPECT_TRUE(byMethod["getjobs"].id.isNull());
    EXPECT_EQ(byMethod["getjobs"].connection, 2);
    EXPECT_EQ(byMethod["getjobs"].params, parseJson(R"({"x": [1, 2]})"));
    EXPECT_EQ(byMethod["print"].params["machine_name"].asString(), "Z");

    // The same log over the socket.
    const Json::Value logged = first.call("standin.requests");
    ASSERT_EQ(logged.size(), 3u);
    for (Json::ArrayIndex i = 0; i < logged.size(); ++i) {
        // Field by field the same as the in-process records, and in the same order.
        EXPECT_EQ(logged[i], records[i].toJson());
    }
    first.call("standin.clear_requests");
    EXPECT_TRUE(server->requests().empty());
    // The search covers the log as it stands, so the "hello" from before the clearing no longer
    // counts and the wait runs out after 50 ms.
    EXPECT_THROW(server->waitForRequest("hello", 50ms), std::runtime_error);
}

TEST_F(StandinControls, DropsTheConnectionAfterReceivedDocuments) {
    RawClient client(server->port());
    // The control call itself is not counted: "hello" is document 1 and is answered, "getprinters"
    // is document 2 and closes the connection without a reply.
    client.call("standin.drop_after", parseJson(R"({"received": 2})"));
    EXPECT_TRUE(client.call("hello").isObject());
    client.request("getprinters");
    EXPECT_TRUE(client.closedWithin(testsupport::kGenerousTimeout));
    // The dropping request is on record though it had no answer.
    EXPECT_EQ(server->waitForRequest("getprinters").method, "getprinters");

    // New connections are counted from their start.
    RawClient next(server->port());
    EXPECT_TRUE(next.call("hello").isObject());
    next.request("hello");
    EXPECT_TRUE(next.closedWithin(testsupport::kGenerousTimeout));

    // Zero switches a limit off. The first argument is for received documents, the second for sent
    // ones; five calls go well past the former limit of 2.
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
    // The second reply reaches the limit and still arrives whole; the connection closes after it.
    EXPECT_TRUE(client.call("hello").isObject());
    EXPECT_TRUE(client.closedWithin(testsupport::kGenerousTimeout));
    // The client may see the close before the server has taken the connection off its count, so
    // this polls.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server->openConnections() == 0; }));
}

TEST_F(StandinControls, RefusesConnectionsWhileAsked) {
    // Read once and used throughout, because the server has to come back on the same port after a
    // refusal.
    const int port = server->port();
    server->setRefuseConnections(true);
    // The constructor connects, so the refusal shows as its exception.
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
    // The reply to the control has already taken reads of its own; the difference below leaves
    // them out.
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
    // Replies are held until three are waiting or the window closes. The three below fill the
    // count, so they leave together long before the 2000 ms are over.
    merge.count = 3;
    merge.windowMs = 2000;
    server->setWriteMode(merge);
    RawClient client(server->port());
    // These must be request() and not call(): waiting for the first reply would keep the other two
    // from being sent, and the window would have to run out.
    const int a = client.request("hello");
    const int b = client.request("getjobs");
    const int c = client.request("getports");
    EXPECT_EQ(client.next()["id"].asInt(), a);
    EXPECT_EQ(client.next()["id"].asInt(), b);
    EXPECT_EQ(client.next()["id"].asInt(), c);
    // One read for three replies shows that they left in one write.
    ASSERT_EQ(client.readSizes().size(), 1u);

    // A lone document goes out when the window closes.
    merge.windowMs = 20;
    server->setWriteMode(merge);
    EXPECT_TRUE(client.call("hello").isObject());
}

TEST_F(StandinControls, AnswersMalformedInput) {
    struct Case {
        std::string sent;
        const char* reply;  // null: no reply at all
    };
    // Text that cannot be parsed gets -32700 and a null id. JSON that is no valid request gets
    // -32600, with its id where one can be read, and an empty batch gets a single error. The last
    // two rows, a notification for an unknown method and a stray result, get nothing. In the third
    // row the 1000 levels lie inside the request object, which makes 1001 again.
    const std::vector<Case> cases = {
        {"garbage\n", R"({"jsonrpc":"2.0","id":null,"code":-32700})"},
        // Deeper than the parser goes.
        {testsupport::deeplyNested(1001), R"({"jsonrpc":"2.0","id":null,"code":-32700})"},
        {R"({"jsonrpc":"2.0","method":"hello","id":5,"params":)" + testsupport::deeplyNested(1000) +
             "}",
         R"({"jsonrpc":"2.0","id":null,"code":-32700})"},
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
    // All cases share this connection, so a surplus reply to one of them would be read as the
    // reply to the next and fail there.
    RawClient client(server->port());
    for (const auto& c : cases) {
        client.sendRaw(c.sent);
        if (!c.reply) {
            EXPECT_TRUE(client.nothingElseArrived()) << c.sent;
            continue;
        }
        // A shorthand and not a whole reply: its "code" stands at the top, where the real one has
        // it inside "error".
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
    // Four elements give three replies in one array, in the order of the requests. The getjobs
    // notification has none, so "b" moves up to index 1.
    const Json::Value replies = client.next();
    ASSERT_TRUE(replies.isArray()) << compactJson(replies);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0]["id"].asInt(), 1);
    EXPECT_TRUE(replies[0]["result"].isObject());
    EXPECT_EQ(replies[1]["id"].asString(), "b");
    EXPECT_EQ(replies[1]["error"]["code"].asInt(), -32601);
    // The element 4 is valid JSON but no request object.
    EXPECT_EQ(replies[2]["error"]["code"].asInt(), -32600);

    // Only notifications: nothing comes back.
    client.sendRaw(R"([{"jsonrpc":"2.0","method":"hello"}])");
    // Not even an empty array is sent.
    EXPECT_TRUE(client.nothingElseArrived());
}

TEST_F(StandinControls, ReadsDocumentsWhateverTheClientsWriteBoundaries) {
    RawClient client(server->port());
    const std::string request = R"({"jsonrpc":"2.0","method":"hello","params":[],"id":1})";
    // One byte at a time with a pause, so that the server is likely to read the request in pieces.
    // No line feed follows; the closing brace has to be enough to end the document.
    for (char c : request) {
        client.sendRaw(std::string(1, c));
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.next()["id"].asInt(), 1);

    // Three requests in one write, with no line feeds between them.
    client.sendRaw(R"({"jsonrpc":"2.0","method":"hello","id":2})"
                   R"({"jsonrpc":"2.0","method":"getjobs","id":3})"
                   R"({"jsonrpc":"2.0","method":"getports","params":{"s":"}{"},"id":4})");
    // The last request holds "}{" inside a string. Counted as structure, those braces would end
    // the document too early and its reply would not come.
    EXPECT_EQ(client.next()["id"].asInt(), 2);
    EXPECT_EQ(client.next()["id"].asInt(), 3);
    EXPECT_EQ(client.next()["id"].asInt(), 4);
}

TEST(StandinServer, ServesALocalSocketAndCleansUp) {
    const testsupport::TempDir folder("standin-test");
    const std::string path = folder.filePath("service.sock");
    {
        // Nothing here calls stop(): leaving the block must be enough to close the socket and
        // remove its file, which the two checks after the block look for.
        Server server;
        server.start("unix:" + path);
        EXPECT_EQ(server.address().toString(), "unix:" + path);
        RawClient client(path);
        EXPECT_TRUE(client.call("hello").isObject());

        // A second server on the same path is refused while the first answers.
        Server other;
        // The start has to fail here and not take the path over, since the first server is still
        // using it.
        EXPECT_THROW(other.start("unix:" + path), std::runtime_error);
    }
    EXPECT_THROW(RawClient{path}, std::runtime_error);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// An export of the bench machine into the folder.
Json::Value exportParams(const testsupport::TempDir& folder, const char* name) {
    // A complete set for "print_to_file". "file_type" belongs to that method alone among the two
    // used here; a test that slices removes it.
    Json::Value p = parseJson(R"({"machine_name": "Bench Corvela 2X", "slicer_name": "tessaloom",
        "slicer_settings": {}, "material_name": ["PLA"], "gcode_processor_names": null,
        "has_start_end": false, "file_type": "x3g"})");
    p["input_file"] = standin::testing::inputFile();
    // Inside the caller's temporary folder, so a test can check whether the job wrote its output,
    // and nothing is left behind.
    p["output_file"] = folder.filePath(name);
    return p;
}

TEST(StandinJobOutcome, JobsConcludeAsPlannedAfterTheirPassesOrBeforeTheReply) {
    struct Case {
        const char* conclusion;
        bool beforeReply;
        bool outputWritten;
    };
    // The three conclusions with both timings. The output file is expected just for ENDED,
    // whichever timing is used.
    const Case cases[] = {
        {"ENDED", false, true}, {"FAILED", false, false}, {"CANCELED", false, false},
        {"ENDED", true, true},  {"FAILED", true, false},  {"CANCELED", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conclusion) + (c.beforeReply ? " before the reply" : ""));
        Server server(Scenario::fromJson(parseJson(kFastJobs)));
        server.start("tcp:127.0.0.1:0");
        testsupport::TempDir folder;
        server.setJobOutcome("print_to_file", c.conclusion, c.beforeReply);
        RawClient client(server.port());
        // Sent without waiting for the reply, because half of the cases are about what arrives
        // before it.
        const int request = client.request("print_to_file", exportParams(folder, "out.x3g"));
        if (c.beforeReply) {
            // The job's whole story comes first, then the reply.
            EXPECT_EQ(client.next()["method"].asString(), "jobadded");
            // One change and no progress steps: the job goes straight to its conclusion. next()
            // would show a further notification in place of the reply.
            const Json::Value changed = client.next();
            EXPECT_EQ(changed["method"].asString(), "jobchanged");
            EXPECT_EQ(changed["params"]["state"].asString(), "STOPPED");
            EXPECT_EQ(changed["params"]["conclusion"].asString(), c.conclusion);
            EXPECT_EQ(client.next()["id"].asInt(), request);
        } else {
            const int job = client.reply(request)["result"]["id"].asInt();
            Json::Value changed;
            // Progress steps arrive as "jobchanged" too, so this reads on until the one that ends
            // the job.
            do {
                changed = client.nextNotification("jobchanged")["params"];
            } while (changed["state"].asString() != "STOPPED");
            EXPECT_EQ(changed["id"].asInt(), job);
            EXPECT_EQ(changed["conclusion"].asString(), c.conclusion);
        }
        // Checked after the STOPPED notification, by which time the file has to be in place if the
        // job writes one.
        EXPECT_EQ(::access(folder.filePath("out.x3g").c_str(), F_OK) == 0, c.outputWritten);

        // Planned for one job only: the next one ends as the scenario says.
        client.call("print_to_file", exportParams(folder, "next.x3g"));
        Json::Value next;
        do {
            next = client.nextNotification("jobchanged")["params"];
        } while (next["state"].asString() != "STOPPED");
        EXPECT_EQ(next["conclusion"].asString(), "ENDED");
    }
}

TEST(StandinJobOutcome, ThePlanIsForTheNamedMethodAndItsCount) {
    Server server(Scenario::fromJson(parseJson(kFastJobs)));
    server.start("tcp:127.0.0.1:0");
    testsupport::TempDir folder;
    RawClient client(server.port());
    client.call("standin.job_outcome",
                parseJson(R"({"method": "slice", "conclusion": "FAILED", "times": 2})"));
    std::vector<std::string> seen;
    // Runs one job to its end and notes its conclusion. Waiting for the end keeps the jobs from
    // overlapping, so the next "jobchanged" read belongs to the job just started.
    auto run = [&](const char* method, const char* name) {
        Json::Value p = exportParams(folder, name);
        if (std::string(method) == "slice") p.removeMember("file_type");
        client.call(method, p);
        Json::Value changed;
        do {
            changed = client.nextNotification("jobchanged")["params"];
        } while (changed["state"].asString() != "STOPPED");
        seen.push_back(std::string(method) + " " + changed["conclusion"].asString());
    };
    // Run while the plan is waiting, to show that another method does not use it up. The count of
    // 2 then goes to b and c, and d ends normally.
    run("print_to_file", "a.x3g");
    run("slice", "b.gcode");
    run("slice", "c.gcode");
    run("slice", "d.gcode");
    EXPECT_EQ(seen, (std::vector<std::string>{"print_to_file ENDED", "slice FAILED", "slice FAILED",
                                              "slice ENDED"}));

    // A conclusion that does not exist, a number where a boolean belongs, and a plan without a
    // method.
    for (const char* bad : {R"({"method": "slice", "conclusion": "PAUSED"})",
                            R"({"method": "slice", "conclusion": "ENDED", "before_reply": 1})",
                            R"({"conclusion": "ENDED"})"}) {
        SCOPED_TRACE(bad);
        const Json::Value reply =
            client.reply(client.request("standin.job_outcome", parseJson(bad)));
        EXPECT_TRUE(reply.isMember("error"));
    }
}

TEST(StandinHeldJobs, MoveOnlyWhenSteppedWhateverThePace) {
    // Two steps of 50% per pass, a step every 5 ms unless held.
    Server server(Scenario::fromJson(parseJson(kFastJobs)));
    server.start("tcp:127.0.0.1:0");
    testsupport::TempDir folder;
    RawClient client(server.port());
    // Set before the job is created, since the hold is asked for by method and not by job id.
    client.call("standin.hold_jobs", parseJson(R"({"method": "print_to_file"})"));
    const int job = client.call("print_to_file", exportParams(folder, "held.x3g"))["id"].asInt();
    EXPECT_EQ(client.nextNotification("jobadded")["params"]["id"].asInt(), job);

    // Each step is one "jobchanged" and nothing more, until the conclusion.
    std::vector<std::string> steps;
    // "running" in the reply turns false with the step that concludes the job, which ends the loop
    // after that step's notification has been checked.
    for (bool running = true; running;) {
        running = client
                      .call("standin.step_job",
                            parseJson("{\"id\": " + std::to_string(job) + "}"))["running"]
                      .asBool();
        const Json::Value changed = client.nextNotification("jobchanged")["params"];
        steps.push_back(changed["state"].asString() + " " +
                        changed["progress"]["progress"].asString());
        // A job left to the 5 ms pace would send another change by itself, and this would catch
        // it.
        ASSERT_TRUE(client.nothingElseArrived()) << steps.back();
        // Keeps a job that does not finish from looping forever.
        ASSERT_LT(steps.size(), 20u);
    }
    ASSERT_FALSE(steps.empty());
    // rfind from position 0 tests the beginning of the text, as the progress follows the state in
    // it.
    EXPECT_EQ(steps.back().rfind("STOPPED", 0), 0u) << steps.back();
    EXPECT_EQ(server.jobs()[0]["conclusion"].asString(), "ENDED");
    EXPECT_EQ(::access(folder.filePath("held.x3g").c_str(), F_OK), 0);
    // A concluded job has no step left, so stepping it is an error and not a call without effect.
    EXPECT_THROW(server.stepJob(job), std::invalid_argument);

    // Released, the next job runs at the scenario's pace again; a job that
    // was never held cannot be stepped.
    server.holdJobs("print_to_file", false);
    const int next = client.call("print_to_file", exportParams(folder, "free.x3g"))["id"].asInt();
    EXPECT_THROW(server.stepJob(next), std::invalid_argument);
    Json::Value changed;
    do {
        changed = client.nextNotification("jobchanged")["params"];
    } while (changed["state"].asString() != "STOPPED");
    EXPECT_EQ(changed["id"].asInt(), next);
    // An id that no job has is refused in the same way.
    EXPECT_THROW(server.stepJob(999), std::invalid_argument);
}

TEST(StandinServer, StartsAgainAfterAStopWithAFreshService) {
    Server server;
    server.start("tcp:127.0.0.1:0");
    const int port = server.port();
    {
        RawClient client(port);
        // Leaves a job behind in the service, which must be gone after the restart.
        client.call("print", parseJson(R"({"machine_name": "Bench Corvela 2X", "input_file": "/a",
            "slicer_name": "tessaloom", "slicer_settings": {}, "material_name": [],
            "gcode_processor_names": null, "has_start_end": false})"));
        server.stop();
        // stop() also closes connections that are still open, and the client sees it.
        EXPECT_TRUE(client.closedWithin(testsupport::kGenerousTimeout));
    }
    EXPECT_THROW(RawClient{port}, std::runtime_error);
    // The same port again, so stop() must have released it by the time it returned.
    server.start("tcp:127.0.0.1:" + std::to_string(port));
    RawClient again(port);
    EXPECT_EQ(again.call("getjobs"), parseJson("[]"));
    // The log is kept across restarts.
    ASSERT_EQ(server.requests().size(), 2u);
    // The two records are this "print" from before the stop and the "getjobs" from after the
    // start.
    EXPECT_EQ(server.requests()[0].method, "print");
}

TEST(StandinServer, RefusesAnAddressInUse) {
    Server first;
    first.start("tcp:127.0.0.1:0");
    Server second;
    // Written as a name this time, but it leads to the same machine and port, so it must be
    // refused as well.
    EXPECT_THROW(second.start("tcp:localhost:" + std::to_string(first.port())), std::runtime_error);
}

}  // namespace
