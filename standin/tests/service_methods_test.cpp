/*
 * Runs the service in the test's own process and talks to it over a local TCP connection, checking
 * the JSON messages that come back. Each test describes its world as a scenario in JSON, starts a
 * server from it and connects a client; whatever the scenario leaves out comes from the server's
 * defaults, which several expectations rely on. Requests yield a result or an error, while
 * notifications report what the simulation does in between. Step times set the pace: a few
 * milliseconds let a job or a heater finish within the test, a minute holds a job still while
 * something else is tried.
 */
#include "raw_client.h"

#include <standin/server.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using standin::Scenario;
using standin::Server;
using standin::testing::parseJson;
using standin::testing::RawClient;
using namespace std::chrono_literals;

// Port 0 lets the system pick a free port, so tests can run side by side; clients must ask port()
// after this returns. The caller owns the server and declares its client afterwards, so the client
// is destroyed first.
std::unique_ptr<Server> startServer(const std::string& scenarioJson = "{}") {
    auto server = std::make_unique<Server>(Scenario::fromJson(parseJson(scenarioJson)));
    server->start("tcp:127.0.0.1:0");
    return server;
}

// Fast jobs: four steps of 25 percent, 5 ms apart.
const char kFastJobs[] = R"({"settings": {"job_step_ms": 5, "job_progress_step": 25}})";

// Must equal the name of the default scenario's first machine, since most tests print on it
// without listing any printers of their own.
const char kBench[] = "Bench Corvela 2X";

// A complete set of print parameters that the service accepts. Refusal cases start from it and
// spoil one thing, so that the error can have only that cause.
Json::Value printParams(const std::string& machine = kBench) {
    Json::Value params(Json::objectValue);
    params["machine_name"] = machine;
    params["input_file"] = standin::testing::inputFile();
    params["material_name"] = Json::Value(Json::arrayValue);
    params["slicer_name"] = "tessaloom";
    params["slicer_settings"] = Json::Value(Json::objectValue);
    // A default-made Json::Value is null: the member is present with a null value, which is not
    // the same as leaving it out.
    params["gcode_processor_names"] = Json::Value();
    params["has_start_end"] = false;
    return params;
}

TEST(StandinService, HandshakeListsTheScenarioRecords) {
    // Only jobs are given here, so the two ports and two printers expected below are the default
    // ones.
    auto server =
        startServer(R"({"jobs": [{"id": 4, "state": "STOPPED", "conclusion": "ENDED"}]})");
    RawClient client(server->port());

    const Json::Value hello = client.call("hello", Json::Value(Json::arrayValue));
    EXPECT_EQ(hello["service"].asString(), "brindlex-standin");

    const Json::Value ports = client.call("getports");
    ASSERT_TRUE(ports.isArray());
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0]["name"].asString(), "COM3");
    EXPECT_FALSE(ports[1].isMember("printer"));  // the template stays inside

    const Json::Value printers = client.call("getprinters", Json::Value(Json::arrayValue));
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0]["name"].asString(), kBench);
    EXPECT_EQ(printers[0]["numberOfToolheads"].asInt(), 2);
    EXPECT_FALSE(printers[1]["canPrint"].asBool());
    EXPECT_EQ(printers[1]["profile_name"].asString(), "corvela_2");

    const Json::Value jobs = client.call("getjobs");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["id"].asInt(), 4);
    EXPECT_EQ(jobs[0]["state"].asString(), "STOPPED");
    EXPECT_EQ(jobs[0]["conclusion"].asString(), "ENDED");
}

TEST(StandinService, PrintAnswersTheIdThenRunsTheJobToItsEnd) {
    auto server = startServer(kFastJobs);
    RawClient client(server->port());

    // request() and next() are used instead of call() because the order matters here: the very
    // first message to arrive must carry this request's id, which a notification sent ahead of the
    // reply would not.
    const int id = client.request("print", printParams());
    // The reply comes before any notification it causes.
    const Json::Value reply = client.next();
    ASSERT_EQ(reply["id"].asInt(), id) << standin::testing::compactJson(reply);
    const int job = reply["result"]["id"].asInt();
    EXPECT_EQ(job, 1);

    const Json::Value added = client.nextNotification("jobadded");
    EXPECT_EQ(added["params"]["id"].asInt(), job);
    EXPECT_EQ(added["params"]["state"].asString(), "RUNNING");
    EXPECT_EQ(added["params"]["machine_name"].asString(), kBench);
    EXPECT_EQ(added["params"]["name"].asString(), "cube.zaziv");
    EXPECT_EQ(added["params"]["type"].asString(), "PRINT_JOB");
    const Json::Value busy = client.nextNotification("machine_state_changed");
    EXPECT_EQ(busy["params"]["state"].asString(), "BUSY");

    // Starting from 0 and demanding a strict rise means that a report of no progress, or the same
    // one twice, fails. With steps of 25 the values run 25, 50, 75, 100, and the report of 100
    // must be the one that says STOPPED.
    int last = 0;
    Json::Value changed;
    for (;;) {
        changed = client.nextNotification("jobchanged")["params"];
        EXPECT_EQ(changed["id"].asInt(), job);
        EXPECT_GT(changed["progress"]["progress"].asInt(), last);
        last = changed["progress"]["progress"].asInt();
        if (changed["state"].asString() == "STOPPED") {
            break;
        }
        // isNull() holds for a null member and for a missing one, so this accepts either form
        // while the job runs.
        EXPECT_TRUE(changed["conclusion"].isNull());
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(changed["conclusion"].asString(), "ENDED");
    EXPECT_TRUE(changed["failure"].isNull());
    // Waiting for IDLE comes before the second print below, because a busy machine refuses a new
    // job.
    EXPECT_EQ(client.nextNotification("machine_state_changed")["params"]["state"].asString(),
              "IDLE");

    // A finished job stays in the list, so the count is 1 and not 0.
    const Json::Value jobs = client.call("getjobs");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["state"].asString(), "STOPPED");
    // The machine is free again.
    EXPECT_EQ(client.call("print", printParams())["id"].asInt(), job + 1);
}

TEST(StandinService, JobsCanBeToldToFail) {
    auto server = startServer(
        R"({"settings": {"job_step_ms": 5, "job_progress_step": 50, "job_outcome": "FAILED"}})");
    RawClient client(server->port());
    client.call("print", printParams());
    Json::Value changed;
    // Reports of a job still running are passed over; only the closing one carries the conclusion
    // and the failure.
    do {
        changed = client.nextNotification("jobchanged")["params"];
    } while (changed["state"].asString() != "STOPPED");
    EXPECT_EQ(changed["conclusion"].asString(), "FAILED");
    // Stops the test unless there is an object, since the lines below look up members in it.
    ASSERT_TRUE(changed["failure"].isObject());
    EXPECT_TRUE(changed["failure"]["exception"].isString());
    EXPECT_TRUE(changed["failure"]["code"].isInt());
    EXPECT_TRUE(changed["failure"]["slicerlog"].isString());
}

TEST(StandinService, CancelEndsTheJobCanceled) {
    // With a minute per step the job makes no progress of its own during the test, so the first
    // jobchanged must come from the cancellation.
    auto server = startServer(R"({"settings": {"job_step_ms": 60000}})");
    RawClient client(server->port());
    const int job = client.call("print", printParams())["id"].asInt();
    client.nextNotification("jobadded");

    Json::Value cancel(Json::objectValue);
    cancel["id"] = job;
    EXPECT_TRUE(client.call("canceljob", cancel).isNull());
    const Json::Value changed = client.nextNotification("jobchanged")["params"];
    EXPECT_EQ(changed["id"].asInt(), job);
    EXPECT_EQ(changed["state"].asString(), "STOPPED");
    EXPECT_EQ(changed["conclusion"].asString(), "CANCELED");

    // The job is still known but has ended, which gives a different error from an id that never
    // existed (UnknownJobError in the refusals test). reply() hands back the whole message, so the
    // error can be read.
    const Json::Value again = client.reply(client.request("canceljob", cancel));
    EXPECT_EQ(again["error"]["data"]["name"].asString(), "JobNotRunningError");
}

TEST(StandinService, RefusalsCarryTheErrorNameInBothPlaces) {
    auto server = startServer(R"({"settings": {"job_step_ms": 60000}})");
    RawClient client(server->port());
    client.call("print", printParams());  // keeps the bench machine busy

    Json::Value noInput = printParams();
    noInput.removeMember("input_file");
    struct ErrorCase {
        const char* method;
        Json::Value params;
        int code;
        const char* name;
    };
    // -32601 and -32602 are JSON-RPC's codes for an unknown method and for bad parameters; -32000
    // marks well-formed requests that the service's state rules out. The two connect cases show
    // the border: with all members present, even as nulls, the unknown port is reported, while
    // leaving members out is already a parameter error. An id given as the text "1" is not
    // converted to a number.
    const std::vector<ErrorCase> cases = {
        {"print", printParams(), -32000, "PrintQueuedException"},
        {"print", printParams("Nobody"), -32000, "UnknownMachineError"},
        {"print", printParams("corvela_2"), -32000,
         "UnknownMachineError"},  // a machine profile cannot print
        {"print", noInput, -32602, "InvalidParamsError"},
        {"print", parseJson("[]"), -32602, "InvalidParamsError"},
        {"connect", parseJson(R"({"machine_name": null, "port_name": "COM99", "driver_name": null,
                                  "profile_name": null, "persistent": false})"),
         -32000, "UnknownPortError"},
        {"connect", parseJson(R"({"port_name": "COM4"})"), -32602, "InvalidParamsError"},
        {"canceljob", parseJson(R"({"id": 777})"), -32000, "UnknownJobError"},
        {"canceljob", parseJson(R"({"id": "1"})"), -32602, "InvalidParamsError"},
        {"no_such_method", parseJson("{}"), -32601, "MethodNotFoundError"},
    };
    for (const auto& c : cases) {
        const Json::Value reply = client.reply(client.request(c.method, c.params));
        // Names the case in the failures reported below, as all cases share the same lines.
        SCOPED_TRACE(std::string(c.method) + " " + standin::testing::compactJson(c.params));
        ASSERT_TRUE(reply.isMember("error")) << standin::testing::compactJson(reply);
        EXPECT_FALSE(reply.isMember("result"));
        const Json::Value& error = reply["error"];
        EXPECT_EQ(error["code"].asInt(), c.code);
        EXPECT_TRUE(error["message"].isString());
        EXPECT_EQ(error["data"]["name"].asString(), c.name);
        EXPECT_EQ(error["data"]["exception"]["name"].asString(), c.name);
    }
}

TEST(StandinService, ConnectAttachesThePortsMachineOnce) {
    auto server = startServer();
    RawClient client(server->port());
    Json::Value params = parseJson(R"({"machine_name": null, "port_name": "COM4",
        "driver_name": null, "profile_name": null, "persistent": false})");
    const Json::Value printer = client.call("connect", params);
    EXPECT_EQ(printer["name"].asString(), "Spare Corvela 2");
    EXPECT_EQ(printer["port_name"].asString(), "COM4");
    EXPECT_EQ(printer["state"].asString(), "IDLE");
    // The notification must carry the same record as the reply, member for member. Taking it here
    // also clears the way for the check below that nothing else arrived.
    EXPECT_EQ(client.nextNotification("printeradded")["params"], printer);

    // Connecting again answers the same machine and announces nothing.
    EXPECT_EQ(client.call("connect", params)["name"].asString(), "Spare Corvela 2");
    EXPECT_TRUE(client.nothingElseArrived());
    // The two default printers and the one just connected.
    EXPECT_EQ(client.call("getprinters").size(), 3u);

    // The new machine prints.
    EXPECT_TRUE(client.call("print", printParams("Spare Corvela 2"))["id"].isInt());
}

TEST(StandinService, TemperaturesDriftToTheirTargets) {
    // "Slow" heats for much longer than "Hot" needs: its moves show that the
    // simulation went on after "Hot" arrived.
    auto server = startServer(R"({
        "settings": {"temperature_step_ms": 5, "temperature_step": 10},
        "printers": [{"name": "Hot", "numberOfToolheads": 2,
                      "temperature": {"tools": {"0": 25, "1": 200}, "heated_platforms": []},
                      "toolhead_target_temperature": [50, 0]},
                     {"name": "Slow", "numberOfToolheads": 1,
                      "temperature": {"tools": {"0": 25}, "heated_platforms": []},
                      "toolhead_target_temperature": [5000]}]})");
    RawClient client(server->port());
    std::vector<std::pair<int, int>> seen;
    // The next move of one of the two machines.
    auto nextMove = [&client] {
        return client.nextNotification("machine_temperature_changed")["params"];
    };
    // The first moves may happen before this connection exists: follow from
    // the state the handshake reports.
    const Json::Value start = client.call("getprinters")[0]["temperature"]["tools"];
    // The snapshot above was taken by position, so this makes sure that the first entry is the
    // machine followed below.
    ASSERT_EQ(client.call("getprinters")[0]["name"].asString(), "Hot");
    for (;;) {
        const Json::Value moved = nextMove();
        if (moved["name"].asString() != "Hot") {
            continue;
        }
        const Json::Value& tools = moved["temperature"]["tools"];
        seen.emplace_back(tools["0"].asInt(), tools["1"].asInt());
        // Tool 1 is the last to arrive: from 200 it takes 18 steps of 10 to reach 25, while tool 0
        // gets from 25 to 50 in 3. Once tool 1 is there, both are.
        if (seen.back().second == 25) {
            break;
        }
    }
    // Each move goes one step toward the target; tool 0 stops at 50 and
    // tool 1, whose target is 0 (off), cools to the room's 25.
    std::pair<int, int> before = {start["0"].asInt(), start["1"].asInt()};
    for (const auto& now : seen) {
        // Tool 0 only rises and tool 1 only falls, so a move that is ahead of the snapshot in
        // neither is an old one. With a snapshot of 45 and 180, a queued 35 and 190 is skipped,
        // and 50 and 170 is checked.
        if (now.first <= before.first && now.second >= before.second) {
            continue;  // sent before the handshake's snapshot
        }
        // The last step is cut short at the target: 45 goes to 50, not 55, and 30 goes to 25, not
        // 20.
        EXPECT_EQ(now.first, std::min(50, before.first + 10));
        EXPECT_EQ(now.second, std::max(25, before.second - 10));
        before = now;
    }
    EXPECT_EQ(seen.back(), std::make_pair(50, 25));
    // Three more steps of the simulation: "Hot" stays where it is.
    for (int slowMoves = 0; slowMoves < 3;) {
        // "Slow" needs 498 steps of 10 from 25 to 5000, so it is still moving now. Only its moves
        // are counted, and one from "Hot" fails the test.
        const Json::Value moved = nextMove();
        EXPECT_EQ(moved["name"].asString(), "Slow");
        if (moved["name"].asString() == "Slow") {
            ++slowMoves;
        }
    }
}

TEST(StandinService, PortsComeAndGo) {
    auto server = startServer(R"({"settings": {"job_step_ms": 60000}})");
    RawClient client(server->port());
    const int job = client.call("print", printParams())["id"].asInt();

    server->attachPort(parseJson(R"({"name": "COM9", "vid": 1, "pid": 2})"));
    const Json::Value attached = client.nextNotification("port_attached")["params"];
    EXPECT_EQ(attached["name"].asString(), "COM9");
    // The port was attached without driver profiles, yet the announced record has them as an
    // object.
    EXPECT_TRUE(attached["driver_profiles"].isObject());
    EXPECT_EQ(client.call("getports").size(), 3u);
    // attachPort() is called on the server directly, so a name already in use comes back as an
    // exception and not as an error reply.
    EXPECT_THROW(server->attachPort(parseJson(R"({"name": "COM9"})")), std::invalid_argument);

    // Unplugging the bench machine's port removes it and fails its job.
    server->detachPort("COM3");
    EXPECT_EQ(client.nextNotification("port_detached")["params"],
              parseJson(R"({"port_name": "COM3"})"));
    const Json::Value removed = client.nextNotification("printerremoved")["params"];
    EXPECT_EQ(removed["name"].asString(), kBench);
    EXPECT_EQ(removed["state"].asString(), "DISCONNECTED");
    Json::Value changed;
    // The job's step of a minute keeps progress reports out of the way, so the first change seen
    // for this job is its failure.
    do {
        changed = client.nextNotification("jobchanged")["params"];
    } while (changed["id"].asInt() != job);
    EXPECT_EQ(changed["conclusion"].asString(), "FAILED");
    EXPECT_THROW(server->detachPort("COM3"), std::invalid_argument);

    // The machine left together with its port, so its name is now unknown and the refusal is not
    // the one for a busy machine.
    const Json::Value refused = client.reply(client.request("print", printParams()));
    EXPECT_EQ(refused["error"]["data"]["name"].asString(), "UnknownMachineError");
}

}  // namespace
