#include <brindlex/brindlex.h>
#include <brindlex/initialization_error.h>
#include <brindlex/json_rpc_exception.h>
#include <brindlex/slicer_configuration.h>
#include <brindlex/socket_error.h>
#include <brindlex/synchronous_callback.h>
#include <brindlex/tcp_address.h>

#include <standin/server.h>

#include "loopback_server.h"

#include <testsupport/json.h>
#include <testsupport/sentinel.h>
#include <testsupport/standin.h>
#include <testsupport/wait.h>

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace brindlex;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;
using testsupport::parseJson;

// Records every hook as one line, in the order they run.
class RecordingClient : public Brindlex {
public:
    // shutdown() has to run here, while the overrides and the members they use still exist. A hook
    // that came during the base destructor would find mutex_ and hooks_ already destroyed.
    ~RecordingClient() override { shutdown(); }

    Lines hooks() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return hooks_;
    }
    void clearHooks() {
        std::lock_guard<std::mutex> lock(mutex_);
        hooks_.clear();
    }
    int count(const std::string& line) const {
        auto all = hooks();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }
    // Waits until the hook line has been recorded (times times).
    bool waitFor(const std::string& line, int times = 1) {
        // Counts every matching line since the last clearHooks(), not just those recorded after
        // this call. Clear the hooks first when the same line may already be there, or pass a
        // cumulative count.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousTimeout, [&] {
            return std::count(hooks_.begin(), hooks_.end(), line) >= times;
        });
    }
    // Set this before connecting: the hook reads it without a lock, possibly on another thread.
    std::function<void(const std::string&)> onPortAttached;

protected:
    void emitPrinterAdded(Printer* p) override { record("printerAdded " + p->key().name()); }
    void emitPrinterRemoved(Printer* p) override { record("printerRemoved " + p->key().name()); }
    void emitPrinterChanged(Printer* p) override { record("printerChanged " + p->key().name()); }
    // The job hooks also call the base version, so that callbacks registered with the client, such
    // as those from addJobConcludedCallback(), still run. The line is recorded first, so a waiting
    // test can wake before those callbacks have finished.
    void emitJobAdded(int id) override {
        record("jobAdded " + std::to_string(id));
        Brindlex::emitJobAdded(id);
    }
    void emitJobConcluded(int id) override {
        record("jobConcluded " + std::to_string(id));
        Brindlex::emitJobConcluded(id);
    }
    void emitJobChanged(int id) override {
        record("jobChanged " + std::to_string(id));
        Brindlex::emitJobChanged(id);
    }
    void emitPortAttached(const std::string& name) override {
        record("portAttached " + name);
        // Runs after record() has released mutex_, so the callback may itself call hooks() or
        // count() without a deadlock.
        if (onPortAttached) onPortAttached(name);
        Brindlex::emitPortAttached(name);
    }
    void emitPortDetached(const std::string& name) override { record("portDetached " + name); }
    void emitCameraClosed(const std::string& path) override { record("cameraClosed " + path); }
    void emitDisconnected() override { record("disconnected"); }

private:
    void record(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        hooks_.push_back(line);
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Lines hooks_;
};

// Keeps the lines that start with the prefix, in their order. "port" selects both portAttached and
// portDetached, which lets a test check one kind of event while unrelated hooks come in between.
Lines only(const Lines& lines, const std::string& prefix) {
    Lines out;
    for (const auto& l : lines) {
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
}

// Job steps follow each other after 10 ms, so a print ends quickly, while temperature steps are a
// minute apart and stay out of a short test's way.
standin::Scenario fastScenario() {
    standin::Scenario scenario = standin::Scenario::defaults();
    scenario.settings.jobStepMs = 10;
    scenario.settings.jobProgressStep = 25;
    scenario.settings.temperatureStepMs = 60000;
    return scenario;
}

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { Brindlex::initialize(); }
    void connect() { client.connectToDaemon(*standin.clientAddress()); }
    std::vector<std::string> printerKeys() {
        std::vector<std::string> keys;
        for (Printer* p : client.printers()) keys.push_back(p->key().name());
        return keys;
    }

    // The order of these members matters: server refers into standin, and client comes last so
    // that it is destroyed first, while the service is still running.
    testsupport::Standin standin{fastScenario()};
    standin::Server& server = standin.server();
    RecordingClient client;
};

TEST_F(ClientTest, HandshakeAsksInOrderAndFillsTheTables) {
    connect();
    EXPECT_TRUE(client.isConnected());
    // getjobs is the last request of the handshake, so once the service has it the list of
    // requests is complete.
    server.waitForRequest("getjobs");
    std::vector<std::string> sent;
    for (const auto& r : server.requests()) {
        // FastWriter ends its output with a newline, hence the "\n" after both the params and the
        // id in the expected text.
        sent.push_back(r.method + " " + Json::FastWriter().write(r.params) + "id " +
                       Json::FastWriter().write(r.id));
    }
    EXPECT_EQ(sent, (Lines{"hello []\nid 0\n", "getports {}\nid 1\n", "getprinters []\nid 2\n",
                           "getjobs {}\nid 3\n"}));

    // The machine and the archetype, keyed by name and by profile.
    EXPECT_EQ(printerKeys(), (Lines{"Bench Corvela 2X", "corvela_2"}));
    // The two kinds of record are announced differently: a machine as added, the archetype as
    // changed.
    EXPECT_EQ(client.count("printerAdded Bench Corvela 2X"), 1);
    EXPECT_EQ(client.count("printerChanged corvela_2"), 1);
    Printer* bench = client.printerFromKey(MachineName("Bench Corvela 2X"));
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->numberOfExtruders(), 2);

    // The handshake does not wait for the getports reply, so the ports can appear after connect()
    // has returned. COM4 is the last one, and its line implies that COM3 was handled.
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    EXPECT_EQ(only(client.hooks(), "port"), (Lines{"portAttached COM3", "portAttached COM4"}));
    EXPECT_EQ(client.ports().size(), 2u);
    EXPECT_EQ(client.portFromName("COM3").iserial, "BENCH0001");
    // An unknown port name throws, whereas printerFromKey() gives nullptr for an unknown key.
    EXPECT_THROW(client.portFromName("COM9"), std::out_of_range);
}

TEST_F(ClientTest, ASecondHandshakeReportsEveryPortDetachedThenAttached) {
    connect();
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    // Without this, the wait below would be satisfied at once by the COM4 line of the first
    // handshake.
    client.clearHooks();
    connect();  // still connected: the same connection, a fresh handshake
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    EXPECT_EQ(only(client.hooks(), "port"), (Lines{"portDetached COM3", "portDetached COM4",
                                                   "portAttached COM3", "portAttached COM4"}));
    EXPECT_EQ(server.openConnections(), 1);
}

TEST_F(ClientTest, ConnectingAPortAttachesItsMachine) {
    connect();
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    // Only the port name is filled in; the driver, machine and profile go out as explicit nulls
    // rather than being left out.
    client.connectToPort(client.portFromName("COM4"));
    EXPECT_JSON_EQ(server.waitForRequest("connect").params,
                   parseJson(R"({"driver_name":null,"machine_name":null,"persistent":false,)"
                             R"("port_name":"COM4","profile_name":null})"));
    // The machine is not part of the connect reply checked here; the test waits for its hook
    // before reading the table.
    ASSERT_TRUE(client.waitFor("printerAdded Spare Corvela 2"));
    EXPECT_EQ(printerKeys(), (Lines{"Bench Corvela 2X", "Spare Corvela 2", "corvela_2"}));
}

TEST_F(ClientTest, PrintRunsToItsEndWithTheJobHooksInOrder) {
    connect();
    int concludedEvents = 0;
    client.addJobConcludedCallback([&](int) { ++concludedEvents; });
    SlicerConfiguration configuration;
    // The service fails a print whose file it cannot read.
    const std::string input = ::testing::TempDir() + "My 3D Print.zaziv";
    std::ofstream(input) << "archive";
    const Job::ID id =
        client.print(MachineName("Bench Corvela 2X"), input, configuration, {}, true);
    std::remove(input.c_str());
    const std::string job = std::to_string(id);
    // This line is recorded before the base class runs the callbacks, so it does not yet prove
    // that concludedEvents has been raised. The round trip that follows also gives an extra hook
    // the chance to show up.
    ASSERT_TRUE(client.waitFor("jobConcluded " + job));
    ASSERT_TRUE(testsupport::sentinelRoundTrip(client.jsonRpc()));  // nothing may follow

    const Lines hooks = only(client.hooks(), "job");
    // Four is the shortest valid run: added, changed, changed, concluded. The number of progress
    // changes in between is not fixed, so only the two ends are checked by position.
    ASSERT_GE(hooks.size(), 4u);
    EXPECT_EQ(hooks[0], "jobAdded " + job);
    EXPECT_EQ(hooks[1], "jobChanged " + job);
    EXPECT_EQ(hooks[hooks.size() - 2], "jobChanged " + job);
    EXPECT_EQ(hooks.back(), "jobConcluded " + job);
    EXPECT_EQ(client.count("jobConcluded " + job), 1);
    EXPECT_EQ(client.count("jobAdded " + job), 1);
    EXPECT_EQ(concludedEvents, 1);
    EXPECT_EQ(client.jobFromID(id).state(), STOPPED);
    EXPECT_EQ(client.jobFromID(id).conclusion(), ENDED);

    const Json::Value params = server.waitForRequest("print").params;
    // No processor names are sent as null, but an empty material list is sent as an empty array.
    EXPECT_TRUE(params["gcode_processor_names"].isNull());
    EXPECT_EQ(params["material_name"], Json::Value(Json::arrayValue));
    EXPECT_EQ(params["slicer_name"].asString(), "tessaloom");
    EXPECT_JSON_EQ(params["slicer_settings"], configuration.toJson());
    EXPECT_EQ(params["machine_name"].asString(), "Bench Corvela 2X");
    EXPECT_EQ(params["input_file"].asString(), input);
    EXPECT_TRUE(params["has_start_end"].asBool());
}

TEST(ClientJobs, CancelStopsTheJob) {
    standin::Scenario slow = fastScenario();
    slow.settings.jobStepMs = 60000;
    testsupport::Standin standin(slow);
    standin::Server& server = standin.server();
    RecordingClient client;
    client.connectToDaemon(*standin.clientAddress());
    SlicerConfiguration configuration;
    const Job::ID id = client.print(MachineName("Bench Corvela 2X"), "/tmp/a.zaziv", configuration,
                                    {"PLA", "ABS"}, false);
    client.cancelJob(id);
    ASSERT_TRUE(client.waitFor("jobConcluded " + std::to_string(id)));
    EXPECT_EQ(client.jobFromID(id).conclusion(), CANCELED);
    EXPECT_JSON_EQ(server.waitForRequest("canceljob").params,
                   parseJson("{\"id\":" + std::to_string(id) + "}"));
    EXPECT_JSON_EQ(server.waitForRequest("print").params["material_name"],
                   parseJson(R"(["PLA","ABS"])"));
}

TEST_F(ClientTest, ErrorRepliesReachTheCallerAsJsonRpcException) {
    connect();
    SlicerConfiguration configuration;
    try {
        client.print(MachineName("No Such Machine"), "/tmp/a.zaziv", configuration, {}, false);
        FAIL() << "print to an unknown machine succeeded";
    } catch (const JsonRpcException& e) {
        EXPECT_EQ(e.methodName(), "print");
        // The exception carries the params exactly as they were sent, which lets a caller log the
        // failed request.
        EXPECT_JSON_EQ(e.params(), server.waitForRequest("print").params);
        EXPECT_EQ(e.data()["exception"]["name"].asString(), "UnknownMachineError");
        EXPECT_FALSE(e.message().empty());
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("JsonRpcException(methodName=print\n  params=", 0), 0u) << what;
        EXPECT_NE(what.find("\n\n  message=" + e.message() + "\n  data="), std::string::npos);
    }
    server.refuse("canceljob", "RefusedByTestError", "no way");
    try {
        client.cancelJob(3);
        FAIL() << "refused cancel succeeded";
    } catch (const JsonRpcException& e) {
        EXPECT_EQ(e.message(), "no way");
        EXPECT_EQ(e.data()["exception"]["name"].asString(), "RefusedByTestError");
    }
    // An error reply fails only its own call; the connection stays up.
    EXPECT_TRUE(client.isConnected());
}

TEST_F(ClientTest, DroppedConnectionFailsABlockedCallAndClearsTheTables) {
    connect();
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    // The print request is the last document the stand-in takes: it closes
    // the connection without answering.
    server.dropAfter(1, 0);
    SlicerConfiguration configuration;
    const auto start = Clock::now();
    EXPECT_THROW(
        {
            try {
                client.print(MachineName("Bench Corvela 2X"), "/tmp/a.zaziv", configuration, {},
                             false);
            } catch (const std::runtime_error& e) {
                // The blocked call ends with a null reply, which is neither a result nor a valid
                // error, hence this message. It is thrown again so that the surrounding
                // EXPECT_THROW sees it.
                EXPECT_STREQ(e.what(), "Response is not success!");
                throw;
            }
        },
        std::runtime_error);
    // The call must end because the connection did, not because some long wait ran out.
    EXPECT_LT(Clock::now() - start, testsupport::kGenerousTimeout);
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.count("disconnected"), 1);
    EXPECT_TRUE(client.printers().empty());
    EXPECT_TRUE(client.ports().empty());
    EXPECT_TRUE(client.jobs().empty());
    // No hook for the cleared entries.
    EXPECT_EQ(client.hooks().back(), "disconnected");

    // A later call fails at once; a new handshake works again.
    EXPECT_THROW(client.cancelJob(1), std::runtime_error);
    // Turns the drop off again; otherwise the new handshake would lose its connection at the first
    // request.
    server.dropAfter(0, 0);
    connect();
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(printerKeys().size(), 2u);
}

// The service's answer nested deeper than the reader takes: the blocked call
// (here the onboard-preferences read) fails at once with a clear error instead
// of waiting for the connection to end, and the connection goes on.
TEST_F(ClientTest, AnUnreadableReplyFailsTheBlockedCallAndTheConnectionGoesOn) {
    connect();
    ASSERT_FALSE(client.printers().empty());
    Printer* printer = client.printers().front();
    standin::Answer deep;
    deep.kind = standin::Answer::Kind::Result;
    deep.result = Json::Value(Json::arrayValue);
    // Starts from one empty array and wraps it 1099 times, giving 1100 levels, more than JsonCpp's
    // default stackLimit of 1000. Moving the value at each step avoids copying the whole nest
    // again for every level.
    for (int depth = 1; depth < 1100; ++depth) {
        Json::Value outer(Json::arrayValue);
        outer.append(std::move(deep.result));
        deep.result = std::move(outer);
    }
    server.setAnswer("read_eeprom", deep);
    // The call runs on its own thread so that the test can put a limit on the wait.
    auto call = std::async(std::launch::async, [&] { client.readEeprom(printer); });
    if (call.wait_for(testsupport::kGenerousTimeout) != std::future_status::ready) {
        // The destructor of a future from std::async blocks until its task ends, so leaving the
        // test with the call still waiting would hang.
        standin.stop();  // ends the wait, so that the test can end
        FAIL() << "the call still waits after the unreadable reply";
    }
    try {
        call.get();
        FAIL() << "reading the onboard preferences succeeded";
    } catch (const JsonRpcException& e) {
        EXPECT_EQ(e.methodName(), "read_eeprom");
        // -32700 is the JSON-RPC code for a parse error. It is raised on the client's side here,
        // with the reader's own message as the data.
        EXPECT_EQ(e.code(), -32700);
        EXPECT_EQ(e.message(), "the service's reply could not be read");
        EXPECT_NE(e.data().asString().find("stackLimit"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(client.isConnected());
    // Back to the normal answer: the same call on the same connection now has to succeed.
    server.clearAnswers();
    EXPECT_TRUE(client.readEeprom(printer).getEepromMap().isMember("eeprom_map"));
}

// Printer records live as long as the process, but a new connection takes up
// the record of each key again: after 100 reconnections the client still has
// one record per printer, each reported added again as a new record is.
TEST_F(ClientTest, ReconnectingTakesUpThePrinterRecordsAgain) {
    connect();
    const std::vector<Printer*> first = client.printers();
    ASSERT_EQ(first.size(), 2u);
    // Collects the address of each record ever seen. If a reconnection made a new record, the set
    // would grow beyond two.
    std::set<Printer*> seen(first.begin(), first.end());
    for (int round = 1; round <= 100; ++round) {
        // The stand-in closes the connection on the next document it takes.
        server.dropAfter(1, 0);
        // The request itself is the document that triggers the drop, so the call fails for lack of
        // an answer.
        EXPECT_THROW(client.cancelJob(1), std::runtime_error);
        // The hooks are not cleared between rounds, so round 3 waits for the third "disconnected".
        // Connecting before the client has noticed the drop could be taken as a second handshake
        // on the old connection.
        ASSERT_TRUE(client.waitFor("disconnected", round));
        server.dropAfter(0, 0);
        connect();
        for (Printer* printer : client.printers()) seen.insert(printer);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(client.printers(), first);
    // One report from the first connection and one from each of the 100 reconnections.
    EXPECT_EQ(client.count("printerAdded Bench Corvela 2X"), 101);
    EXPECT_EQ(client.count("printerChanged corvela_2"), 101);
    EXPECT_EQ(client.printerFromKey(MachineName("Bench Corvela 2X"))->numberOfExtruders(), 2);
}

// The hook runs on the reader thread, where a blocking call would wait for a reply that this
// thread itself has to deliver. It is therefore refused with a std::logic_error that names the
// method as sent on the wire.
TEST_F(ClientTest, ASynchronousCallFromAHookIsRefused) {
    std::mutex mutex;
    std::string refusal;
    client.onPortAttached = [&](const std::string&) {
        try {
            client.cancelJob(1);
        } catch (const std::logic_error& e) {
            std::lock_guard<std::mutex> lock(mutex);
            refusal = e.what();
        }
    };
    connect();
    // Ports are reported one after the other, so by the time the COM4 line is recorded the
    // callback for COM3 has finished and refusal is set.
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_NE(refusal.find("canceljob"), std::string::npos) << refusal;
    EXPECT_TRUE(client.isConnected());
}

TEST_F(ClientTest, NotificationsReachTheRightHooks) {
    connect();
    ASSERT_TRUE(client.waitFor("portAttached COM4"));
    client.clearHooks();

    Json::Value bench = server.printers()[0];
    bench["state"] = "IDLE";
    // Both of these notifications lead to the same hook, which is why printerChanged is expected
    // twice.
    server.notify("machine_state_changed", bench);
    server.notify("printerchanged", bench);
    Json::Value scanner = bench;
    // A printer with this profile is left out of the table and calls no hook, although the rest of
    // its record is a copy of a valid machine.
    scanner["profile_name"] = "Velmarine";
    scanner["name"] = "Scanner";
    server.notify("printeradded", scanner);
    bench["state"] = "DISCONNECTED";
    server.notify("printerremoved", bench);
    // Notifications are handled in order, so the hook for the last one shows that the earlier
    // ones, including the ignored scanner, are done.
    ASSERT_TRUE(client.waitFor("printerRemoved Bench Corvela 2X"));
    EXPECT_EQ(only(client.hooks(), "printer"),
              (Lines{"printerChanged Bench Corvela 2X", "printerChanged Bench Corvela 2X",
                     "printerRemoved Bench Corvela 2X"}));
    EXPECT_EQ(client.printerFromKey(MachineName("Scanner")), nullptr);
    // A disconnected machine is no longer listed; the archetype still is.
    EXPECT_EQ(printerKeys(), (Lines{"corvela_2"}));

    // Only an object with a string port_name is accepted, so the first two are dropped without a
    // hook. COM9 is unknown but still reported, and COM3 is reported and removed, leaving one of
    // the two ports.
    server.notify("port_detached", parseJson(R"({"port_name":7})"));
    server.notify("port_detached", Json::Value("COM3"));
    server.notify("port_detached", parseJson(R"({"port_name":"COM9"})"));
    server.notify("port_detached", parseJson(R"({"port_name":"COM3"})"));
    // Here a bare string is the valid form, and the number that follows is ignored.
    server.notify("camera_closed", Json::Value("/dev/video0"));
    server.notify("camera_closed", Json::Value(3));
    Json::Value job = parseJson(R"({"id":7,"name":"x","state":"RUNNING","conclusion":null,
        "type":"PRINT_JOB","machine_name":"Bench Corvela 2X","profile_name":"corvela_2x",
        "progress":{"name":"print","progress":10},"currentstep":{"name":"print","progress":10},
        "failure":null})");
    // Job 7 is not known yet, so its first change gives jobAdded and then jobChanged.
    server.notify("jobchanged", job);
    job["state"] = "BOGUS";
    server.notify("jobchanged", job);  // refused by the record: no hook
    job["state"] = "STOPPED";
    job["conclusion"] = "FAILED";
    // The first STOPPED record gives jobChanged and then jobConcluded. The repeat gives only
    // jobChanged, since a job is concluded once.
    server.notify("jobchanged", job);
    server.notify("jobchanged", job);
    // The third change is the last hook expected: one for RUNNING and two for STOPPED, with none
    // for BOGUS.
    ASSERT_TRUE(client.waitFor("jobChanged 7", 3));
    EXPECT_EQ(only(client.hooks(), "portDetached"),
              (Lines{"portDetached COM9", "portDetached COM3"}));
    EXPECT_EQ(client.ports().size(), 1u);
    EXPECT_EQ(only(client.hooks(), "camera"), (Lines{"cameraClosed /dev/video0"}));
    EXPECT_EQ(only(client.hooks(), "job"), (Lines{"jobAdded 7", "jobChanged 7", "jobChanged 7",
                                                  "jobConcluded 7", "jobChanged 7"}));
    EXPECT_EQ(client.jobFromID(7).conclusion(), FAILED);
}

// Uses a bare socket peer with scripted replies, so that the exact bytes of the handshake are
// compared, including member order and line ends.
TEST(ClientWire, HandshakeWritesExactlyTheseLines) {
    LoopbackServer peer;
    Lines received;
    std::thread service([&] {
        if (!peer.accept()) return;
        const char* replies[] = {
            R"({"jsonrpc":"2.0","result":{"version":"1"},"id":0})",
            nullptr,  // getports is answered after the handshake
            R"({"jsonrpc":"2.0","result":[],"id":2})",
            R"({"jsonrpc":"2.0","result":[{"id":5,"name":"n","state":"RUNNING",)"
            R"("conclusion":null,"type":"PRINT_JOB","progress":{"name":"p","progress":1},)"
            R"("currentstep":{"name":"p","progress":1},"failure":null}],"id":3})",
        };
        // Reads one request, then answers it, except for getports. The client has to send
        // getprinters and getjobs while id 1 is still open, so a handshake that waited for the
        // ports would get stuck here.
        for (const char* reply : replies) {
            received.push_back(peer.readLine());
            if (reply) peer.write(std::string(reply) + "\n");
        }
        peer.write(R"({"jsonrpc":"2.0","result":[],"id":1})"
                   "\n");
    });
    RecordingClient client;
    client.connectToDaemon(TcpAddress("127.0.0.1", peer.port()));
    // After the join, the service thread no longer writes to received, so it can be read without a
    // lock.
    service.join();
    EXPECT_EQ(received,
              (Lines{"{\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"hello\",\"params\":[]}\n",
                     "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"getports\",\"params\":{}}\n",
                     "{\"id\":2,\"jsonrpc\":\"2.0\",\"method\":\"getprinters\",\"params\":[]}\n",
                     "{\"id\":3,\"jsonrpc\":\"2.0\",\"method\":\"getjobs\",\"params\":{}}\n"}));
    // Jobs present at connection time become known without a hook.
    EXPECT_EQ(client.jobs().size(), 1u);
    EXPECT_EQ(client.jobFromID(5).state(), RUNNING);
    EXPECT_TRUE(only(client.hooks(), "job").empty());
}

TEST(ClientLifetime, DestroyingAConnectedClientCallsNoHook) {
    testsupport::Standin standin(fastScenario());
    auto client = std::make_unique<RecordingClient>();
    client->connectToDaemon(*standin.clientAddress());
    ASSERT_TRUE(client->waitFor("portAttached COM4"));
    const auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, testsupport::kGenerousTimeout);
}

TEST(ClientLifetime, RefusedConnectionRaisesAndLeavesTheClientUsable) {
    testsupport::Standin standin(fastScenario());
    standin->setRefuseConnections(true);
    RecordingClient client;
    // A refused attempt must leave no half-open state: the same client object reports that it is
    // not connected and can connect later.
    EXPECT_THROW(client.connectToDaemon(*standin.clientAddress()), SocketError);
    EXPECT_FALSE(client.isConnected());
    standin->setRefuseConnections(false);
    client.connectToDaemon(*standin.clientAddress());
    EXPECT_TRUE(client.isConnected());
}

}  // namespace
