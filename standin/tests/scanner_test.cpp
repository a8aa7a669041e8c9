// The simulated desktop scanners of the stand-in, over a real client socket.

#include "raw_client.h"

#include <simscanner/png.h>
#include <simscanner/renderer.h>
#include <simscanner/scene_state.h>
#include <simscanner/stl.h>

#include <standin/server.h>

#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using standin::Scenario;
using standin::Server;
using standin::testing::compactJson;
using standin::testing::parseJson;
using standin::testing::RawClient;

const char kScanner[] = "23C1:B404:VM0001";

Json::Value machine(const std::string& name = kScanner) {
    Json::Value p(Json::objectValue);
    p["machine_name"] = name;
    return p;
}

Json::Value portParams(const std::string& port) {
    Json::Value p(Json::objectValue);
    p["port_name"] = port;
    p["persistent"] = false;
    return p;
}

// The error name of a call's reply, empty for a result.
std::string errorOf(RawClient& client, const std::string& method, const Json::Value& params) {
    const Json::Value reply = client.reply(client.request(method, params));
    return reply.isMember("error") ? reply["error"]["data"]["name"].asString() : std::string();
}

// A stand-in with the default printers and ports and the scanners given,
// and a client connected to it.
struct Bench {
    explicit Bench(const std::string& scanners)
        : server(std::make_unique<Server>(Scenario::fromJson(
              parseJson(R"({"settings": {"job_step_ms": 5, "job_progress_step": 50},
                            "scanners": )" +
                        scanners + "}")))) {
        server->start("tcp:127.0.0.1:0");
        client = std::make_unique<RawClient>(server->port());
    }
    // Connects the scanner on that port; returns its machine name.
    std::string connect(const std::string& port = "ttyACM0") {
        return client->call("connect_to_port", portParams(port))["name"].asString();
    }

    std::unique_ptr<Server> server;
    std::unique_ptr<RawClient> client;
};

TEST(StandinScanner, ListedAsAVelmarinePortBesideThePrintersAndConnectedByPort) {
    Bench bench(R"([{"port_name": "ttyACM0", "serial": "VM0001",
                     "firmware_version": [2, 0, 17]}])");
    RawClient& client = *bench.client;

    const Json::Value ports = client.call("getports");
    ASSERT_EQ(ports.size(), 3u) << compactJson(ports);
    EXPECT_EQ(ports[0]["label"].asString(), "The Corvela 2X");
    const Json::Value& port = ports[2];
    EXPECT_EQ(port["name"].asString(), "ttyACM0");
    EXPECT_EQ(port["label"].asString(), "Velmarine");
    EXPECT_EQ(port["vid"].asInt(), 0x23C1);
    EXPECT_EQ(port["pid"].asInt(), 0xB404);
    EXPECT_EQ(port["iserial"].asString(), "VM0001");

    // Nothing answers for the scanner before it is connected.
    EXPECT_EQ(errorOf(client, "get_velmarine_version", machine()), "UnknownMachineError");

    const Json::Value connected = client.call("connect_to_port", portParams("ttyACM0"));
    EXPECT_EQ(connected, parseJson(R"({"name": "23C1:B404:VM0001"})"));
    EXPECT_EQ(client.call("get_velmarine_version", machine()), parseJson("[2, 0, 17]"));
    // Connecting again names the same scanner; the printer port still
    // attaches its printer.
    EXPECT_EQ(client.call("connect_to_port", portParams("ttyACM0")), connected);
    EXPECT_EQ(client.call("connect_to_port", portParams("COM4"))["name"].asString(),
              "Spare Corvela 2");
    EXPECT_EQ(errorOf(client, "connect_to_port", portParams("ttyACM9")), "UnknownPortError");
    EXPECT_EQ(errorOf(client, "get_velmarine_version", machine("23C1:B404:VM0002")),
              "UnknownMachineError");
}

TEST(StandinScanner, UserCalibrationIsReadOnlyWhenStoredAndFollowsWritesAndResets) {
    Bench bench(R"([{"port_name": "ttyACM0", "user_calibration": true},
                    {"port_name": "ttyACM1", "serial": "NEW", "user_calibration": false}])");
    RawClient& client = *bench.client;
    const std::string calibrated = bench.connect("ttyACM0");
    const std::string fresh = bench.connect("ttyACM1");
    ASSERT_EQ(fresh, "23C1:B404:NEW");
    const auto read = [&](const std::string& name) {
        return errorOf(client, "read_user_calibration_from_eeprom", machine(name));
    };

    EXPECT_EQ(read(calibrated), "");
    EXPECT_EQ(read(fresh), "NoUserCalibrationError");
    const Json::Value reply =
        client.reply(client.request("read_user_calibration_from_eeprom", machine(fresh)));
    EXPECT_EQ(reply["error"]["code"].asInt(), -32000) << compactJson(reply);

    EXPECT_TRUE(client.call("write_user_calibration_to_eeprom", machine(fresh)).isNull());
    EXPECT_EQ(read(fresh), "");
    EXPECT_TRUE(client.call("velmarine_invalidate_user_calibration", machine(calibrated)).isNull());
    EXPECT_EQ(read(calibrated), "NoUserCalibrationError");
    // Each scanner keeps its own.
    EXPECT_EQ(read(fresh), "");
}

TEST(StandinScanner, NameMemoryKeepsFifteenBytesAndRefusesMore) {
    Bench bench(R"([{"port_name": "ttyACM0", "name": "Workbench"}])");
    RawClient& client = *bench.client;
    bench.connect();
    EXPECT_EQ(client.call("velmarine_load_name", machine()).asString(), "Workbench");

    struct Case {
        std::string name;
        const char* error;  // empty: kept
    };
    const std::string twoByte = "\xC3\xBC";  // one letter, two bytes in UTF-8
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += twoByte;
    const std::vector<Case> cases = {
        {"Fifteen bytes!!", ""},
        {"Sixteen bytes!!!", "NameTooLongError"},
        {seven, ""},
        {seven + twoByte, "NameTooLongError"},
        {"", ""},
        {std::string("a\0b", 3), "InvalidNameError"},
    };
    std::string kept = "Workbench";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value p = machine();
        p["name"] = c.name;
        EXPECT_EQ(errorOf(client, "velmarine_save_name", p), c.error);
        if (*c.error == '\0') kept = c.name;
        EXPECT_EQ(client.call("velmarine_load_name", machine()).asString(), kept);
    }
}

TEST(StandinScanner, CameraPathNamesAStateFileKeptCurrentWithTheLasers) {
    Bench bench(R"([{"port_name": "ttyACM0", "frame_size": [640, 480], "frame_rate": 15}])");
    RawClient& client = *bench.client;
    bench.connect();

    const std::string device = client.call("velmarine_camera_device_path", machine()).asString();
    ASSERT_EQ(device.rfind("synthetic:/", 0), 0u) << device;
    const std::string statePath = simscanner::syntheticStatePath(device);
    simscanner::SceneState state = simscanner::SceneState::read(statePath);
    EXPECT_EQ(state.machineName, kScanner);
    EXPECT_EQ(state.width, 640);
    EXPECT_EQ(state.height, 480);
    EXPECT_EQ(state.frameRate, 15);
    EXPECT_EQ(state.lasers, 0);
    EXPECT_EQ(state.turntableAngle, 0);
    // The object stands on the turntable, centred on its axis.
    const simscanner::Mesh object = simscanner::readStl(state.objectPath);
    ASSERT_GT(object.triangleCount(), 100u);
    float lowest = 1e9f;
    float left = 1e9f;
    float right = -1e9f;
    for (const simscanner::Vec3& p : object.corners) {
        lowest = std::min(lowest, p.z);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_FLOAT_EQ(lowest, 0);
    EXPECT_NEAR(left + right, 0, 1e-3);

    for (int lasers : {3, 2, 0}) {
        Json::Value p = machine();
        p["laser"] = lasers;
        EXPECT_TRUE(client.call("velmarine_set_enabled_lasers", p).isNull());
        EXPECT_EQ(simscanner::SceneState::read(statePath).lasers, lasers);
        EXPECT_EQ(bench.server->scanners()[0]["lasers"].asInt(), lasers);
    }
    Json::Value bad = machine();
    bad["laser"] = 4;
    EXPECT_EQ(errorOf(client, "velmarine_set_enabled_lasers", bad), "InvalidParamsError");
    EXPECT_EQ(simscanner::SceneState::read(statePath).lasers, 0);

    // The files go with the stand-in.
    bench.server->stop();
    EXPECT_NE(::access(statePath.c_str(), F_OK), 0);
    EXPECT_NE(::access(state.objectPath.c_str(), F_OK), 0);
}

TEST(StandinScanner, CapturesWriteWhatTheLiveViewShowsOfTheSceneState) {
    Bench bench(R"([{"port_name": "ttyACM0", "frame_size": [320, 240]}])");
    RawClient& client = *bench.client;
    bench.connect();
    const testsupport::TempDir folder("standin-capture");
    const std::string statePath = simscanner::syntheticStatePath(
        client.call("velmarine_camera_device_path", machine()).asString());
    // What a program's synthetic camera draws from the state file.
    const auto liveView = [&](int lasers, float exposure) {
        const simscanner::SceneState state = simscanner::SceneState::read(statePath);
        const simscanner::Scene scene =
            simscanner::makeScene(state.width, state.height, simscanner::readStl(state.objectPath));
        return simscanner::renderFrame(scene, lasers, state.turntableAngle, exposure);
    };

    Json::Value p = machine();
    p["exposure"] = 0.75;
    p["laser"] = 1;
    p["output_path"] = folder.filePath("right.png");
    EXPECT_TRUE(client.call("captureimage", p).isNull());
    const simscanner::Image right = simscanner::readPng(folder.filePath("right.png"));
    EXPECT_EQ(right.width, 320);
    EXPECT_EQ(right.height, 240);
    EXPECT_EQ(right.rgb, liveView(1, 0.75f).rgb);
    EXPECT_EQ(simscanner::SceneState::read(statePath).exposure, 0.75f);

    Json::Value automatic = machine();
    automatic["output_path"] = folder.filePath("plain.png");
    EXPECT_TRUE(client.call("capture_image_auto_exposure", automatic).isNull());
    const simscanner::Image plain = simscanner::readPng(folder.filePath("plain.png"));
    EXPECT_EQ(plain.rgb, liveView(0, 0).rgb);
    EXPECT_NE(plain.rgb, right.rgb);
    EXPECT_EQ(simscanner::SceneState::read(statePath).exposure, 0);

    struct Case {
        const char* what;
        const char* key;
        Json::Value value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a relative path", "output_path", "right.png", "InvalidParamsError"},
        {"no such folder", "output_path", folder.filePath("none/x.png"), "FileWriteError"},
        {"too much exposure", "exposure", 1.5, "InvalidParamsError"},
        {"exposure as text", "exposure", "0.5", "InvalidParamsError"},
        {"no such laser", "laser", 4, "InvalidParamsError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value bad = p;
        bad["output_path"] = folder.filePath("bad.png");
        bad[c.key] = c.value;
        EXPECT_EQ(errorOf(client, "captureimage", bad), c.error);
        EXPECT_NE(::access(folder.filePath("bad.png").c_str(), F_OK), 0);
    }
}

TEST(StandinScanner, PluggedInAndOutAtRunTimeWithPortNotifications) {
    Bench bench("[]");
    RawClient& client = *bench.client;
    bench.server->attachScanner(parseJson(R"({"port_name": "ttyACM3", "serial": "LATE"})"));
    const Json::Value attached = client.nextNotification("port_attached")["params"];
    EXPECT_EQ(attached["name"].asString(), "ttyACM3");
    EXPECT_EQ(attached["label"].asString(), "Velmarine");
    EXPECT_EQ(bench.connect("ttyACM3"), "23C1:B404:LATE");
    const std::string device =
        client.call("velmarine_camera_device_path", machine("23C1:B404:LATE")).asString();

    // A second scanner of the same name, or on a port in use, is refused.
    EXPECT_THROW(bench.server->attachScanner(parseJson(R"({"port_name": "ttyACM4",
                                                           "serial": "LATE"})")),
                 std::invalid_argument);
    EXPECT_THROW(bench.server->attachScanner(parseJson(R"({"port_name": "COM3"})")),
                 std::invalid_argument);

    bench.server->detachScanner("ttyACM3");
    EXPECT_EQ(client.nextNotification("port_detached")["params"],
              parseJson(R"({"port_name": "ttyACM3"})"));
    EXPECT_EQ(client.call("getports").size(), 2u);
    EXPECT_EQ(errorOf(client, "get_velmarine_version", machine("23C1:B404:LATE")),
              "UnknownMachineError");
    EXPECT_NE(::access(simscanner::syntheticStatePath(device).c_str(), F_OK), 0);
    EXPECT_EQ(bench.server->scanners().size(), 0u);

    // Plugged in again through the control method, it starts unconnected.
    client.call("standin.attach_scanner", parseJson(R"({"port_name": "ttyACM3",
                                                        "serial": "LATE"})"));
    EXPECT_EQ(errorOf(client, "velmarine_load_name", machine("23C1:B404:LATE")),
              "UnknownMachineError");
    EXPECT_FALSE(client.call("standin.scanners")[0]["connected"].asBool());
}

TEST(StandinScanner, ScriptedAnswersReplaceTheScannersOwn) {
    Bench bench(R"([{"port_name": "ttyACM0"}])");
    RawClient& client = *bench.client;
    bench.connect();
    bench.server->setAnswer(
        "get_velmarine_version",
        standin::Answer::fromJson(parseJson(
            R"({"error": {"code": -32000, "message": "no answer from the device",
                                              "name": "ScannerTimeoutError"}, "times": 1})")));
    bench.server->setAnswer("velmarine_load_name",
                            standin::Answer::fromJson(parseJson(R"({"result": 7, "times": 1})")));

    EXPECT_EQ(errorOf(client, "get_velmarine_version", machine()), "ScannerTimeoutError");
    EXPECT_EQ(client.call("velmarine_load_name", machine()), Json::Value(7));
    // Once only: then the scanner answers again.
    EXPECT_EQ(client.call("get_velmarine_version", machine()), parseJson("[1, 5, 0]"));
    EXPECT_EQ(client.call("velmarine_load_name", machine()).asString(), "Velmarine");
}

TEST(StandinScanner, ScenarioScannersMustNotShareAPortOrAName) {
    for (const char* scanners :
         {R"([{"port_name": "COM3"}])", R"([{"port_name": "ttyACM0"}, {"port_name": "ttyACM1"}])",
          R"([{"port_name": "ttyACM0", "object": "/no/such/object.stl"}])"}) {
        Server server(
            Scenario::fromJson(parseJson(std::string(R"({"scanners": )") + scanners + "}")));
        EXPECT_THROW(server.start("tcp:127.0.0.1:0"), std::invalid_argument) << scanners;
    }
}

}  // namespace
