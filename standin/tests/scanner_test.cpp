// The simulated desktop scanners of the stand-in, over a real client socket.

#include "raw_client.h"

#include <simscanner/png.h>
#include <simscanner/renderer.h>
#include <simscanner/scene_state.h>
#include <simscanner/stl.h>

#include <standin/server.h>

#include <testsupport/temp_dir.h>
#include <testsupport/zip_file.h>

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

// Checks how a client finds, connects, sets up and calibrates the simulated scanners, through
// requests over a loopback socket and the replies and notifications they bring. Tests mostly use a
// Bench, then connect a scanner by its port, since methods that name a scanner refuse it as
// unknown before that. What the scanner shows lives in a scene state file and an object file,
// found through the camera's device path; tests read both directly to see what a request changed.
// Refusals are compared by error name, often followed by a check that nothing was altered.
const char kScanner[] = "23C1:B404:VM0001";

// The default name ends in VM0001, which is also the serial a scanner gets when its scenario entry
// gives none, so benches that list just a port can use it.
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
    // scanners is the JSON text of an array, pasted into the scenario, so a test writes down just
    // its scanners and leaves the printers to the defaults.
    explicit Bench(const std::string& scanners)
        : server(std::make_unique<Server>(Scenario::fromJson(
              parseJson(R"({"settings": {"job_step_ms": 5, "job_progress_step": 50},
                            "scanners": )" +
                        scanners + "}")))) {
        // The server has to listen before the client is made: port 0 lets the system choose, and
        // the number is known only after the start.
        server->start("tcp:127.0.0.1:0");
        client = std::make_unique<RawClient>(server->port());
    }
    // Connects the scanner on that port; returns its machine name.
    std::string connect(const std::string& port = "ttyACM0") {
        return client->call("connect_to_port", portParams(port))["name"].asString();
    }

    // Declared before the client, so the client is destroyed first, while its server still exists.
    std::unique_ptr<Server> server;
    std::unique_ptr<RawClient> client;
};

TEST(StandinScanner, ListedAsAVelmarinePortBesideThePrintersAndConnectedByPort) {
    Bench bench(R"([{"port_name": "ttyACM0", "serial": "VM0001",
                     "firmware_version": [2, 0, 17]}])");
    RawClient& client = *bench.client;

    const Json::Value ports = client.call("getports");
    // Two default printers and then the scanner, which is why it is looked up at index 2. ASSERT
    // stops the test here, as that index is not valid in a shorter list.
    ASSERT_EQ(ports.size(), 3u) << compactJson(ports);
    EXPECT_EQ(ports[0]["label"].asString(), "The Corvela 2X");
    const Json::Value& port = ports[2];
    EXPECT_EQ(port["name"].asString(), "ttyACM0");
    EXPECT_EQ(port["label"].asString(), "Velmarine");
    // The same two numbers, in hexadecimal and joined with the serial, make the machine name
    // 23C1:B404:VM0001 that connecting returns.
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
    // An unknown port and an unknown machine have errors of their own. VM0002 is a well-formed
    // name, but no scanner here carries it.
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
    // The serial ends the machine name, which is how two scanners of the same kind are told apart.
    ASSERT_EQ(fresh, "23C1:B404:NEW");
    // Gives the error name, so an empty string means that the scanner had a calibration to read.
    const auto read = [&](const std::string& name) {
        return errorOf(client, "read_user_calibration_from_eeprom", machine(name));
    };

    EXPECT_EQ(read(calibrated), "");
    EXPECT_EQ(read(fresh), "NoUserCalibrationError");
    const Json::Value reply =
        client.reply(client.request("read_user_calibration_from_eeprom", machine(fresh)));
    EXPECT_EQ(reply["error"]["code"].asInt(), -32000) << compactJson(reply);

    // The two scanners trade places: the fresh one gains a calibration by the write, the
    // calibrated one loses its own by the reset.
    EXPECT_TRUE(client.call("write_user_calibration_to_eeprom", machine(fresh)).isNull());
    EXPECT_EQ(read(fresh), "");
    EXPECT_TRUE(client.call("velmarine_invalidate_user_calibration", machine(calibrated)).isNull());
    EXPECT_EQ(read(calibrated), "NoUserCalibrationError");
    // Each scanner keeps its own.
    EXPECT_EQ(read(fresh), "");
}

TEST(StandinScanner, FirmwareIsUploadedToAConnectedScannerFromAReadableFile) {
    Bench bench(R"([{"port_name": "ttyACM0"}])");
    testsupport::TempDir folder("standin-scanner-firmware");
    const std::string image = folder.write("firmware.hex", ":00000001FF\n");
    const auto upload = [&](const std::string& path) {
        Json::Value params = machine();
        params["firmware_path"] = path;
        return errorOf(*bench.client, "uploadfirmware", params);
    };
    // Not before the scanner is connected.
    EXPECT_EQ(upload(image), "UnknownMachineError");
    bench.connect();
    EXPECT_EQ(upload(image), "");
    EXPECT_EQ(upload(folder.path() + "/missing.hex"), "FirmwareFileNotFoundError");
    // The server's record covers refused requests as well. The three attempts are there in order:
    // the one before connecting and the accepted one with the file's text, and the one naming a
    // missing file without any, shown as (none).
    std::vector<std::string> received;
    for (const standin::RequestRecord& r : bench.server->requests()) {
        if (r.method == "uploadfirmware") received.push_back(r.file.value_or("(none)"));
    }
    EXPECT_EQ(received, (std::vector<std::string>{":00000001FF\n", ":00000001FF\n", "(none)"}));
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
    // The limit counts bytes, not letters: seven of these letters take 14 bytes and fit, while an
    // eighth makes 16 and is refused although the name is just eight letters long.
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += twoByte;
    // An empty name is accepted like others. The last name needs its length of 3 spelled out, as a
    // plain literal would end at the zero byte and arrive as the one letter before it.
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
        // kept follows the accepted names alone, so the load after each save also proves that a
        // refused name leaves the stored one in place.
        if (*c.error == '\0') kept = c.name;
        EXPECT_EQ(client.call("velmarine_load_name", machine()).asString(), kept);
    }
}

TEST(StandinScanner, CameraPathNamesAStateFileKeptCurrentWithTheLasers) {
    Bench bench(R"([{"port_name": "ttyACM0", "frame_size": [640, 480], "frame_rate": 15}])");
    RawClient& client = *bench.client;
    bench.connect();

    const std::string device = client.call("velmarine_camera_device_path", machine()).asString();
    // rfind with position 0 matches at the very start or not at all, so this tests for a prefix.
    // The path leads to no real device; syntheticStatePath turns it into the path of the state
    // file.
    ASSERT_EQ(device.rfind("synthetic:/", 0), 0u) << device;
    const std::string statePath = simscanner::syntheticStatePath(device);
    // A snapshot of the file at this moment. Later checks read the file anew to see changes, while
    // this copy keeps the object's path for the end of the test.
    simscanner::SceneState state = simscanner::SceneState::read(statePath);
    EXPECT_EQ(state.machineName, kScanner);
    EXPECT_EQ(state.width, 640);
    EXPECT_EQ(state.height, 480);
    EXPECT_EQ(state.frameRate, 15);
    EXPECT_EQ(state.lasers, 0);
    EXPECT_EQ(state.turntableAngle, 0);
    // The object stands on the turntable, centred on its axis.
    const simscanner::Mesh object = simscanner::readStl(state.objectPath);
    // The scenario names no object, so this is the default one. The extremes sought below would
    // mean nothing for an empty mesh, hence ASSERT.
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
    // Equal distances on both sides of the axis cancel out, as -20 and 20 would; the small
    // tolerance allows for rounding.
    EXPECT_NEAR(left + right, 0, 1e-3);

    // The number is a set of bits, 1 for the right laser and 2 for the left, so 3 is both and 0
    // none. After each call the state file and the server's own view have to agree.
    for (int lasers : {3, 2, 0}) {
        Json::Value p = machine();
        p["laser"] = lasers;
        EXPECT_TRUE(client.call("velmarine_set_enabled_lasers", p).isNull());
        EXPECT_EQ(simscanner::SceneState::read(statePath).lasers, lasers);
        EXPECT_EQ(bench.server->scanners()[0]["lasers"].asInt(), lasers);
    }
    Json::Value bad = machine();
    bad["laser"] = 4;
    // 4 lies beyond the two bits and is refused, and the file keeps the 0 that was set last.
    EXPECT_EQ(errorOf(client, "velmarine_set_enabled_lasers", bad), "InvalidParamsError");
    EXPECT_EQ(simscanner::SceneState::read(statePath).lasers, 0);

    // The files go with the stand-in.
    bench.server->stop();
    // access() returns non-zero for a path that does not exist, so both the state file and the
    // object file have to be gone.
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
    // 0.75 has an exact float value, so it can be compared for equality after its trip through
    // JSON and the state file.
    p["exposure"] = 0.75;
    p["laser"] = 1;
    p["output_path"] = folder.filePath("right.png");
    EXPECT_TRUE(client.call("captureimage", p).isNull());
    const simscanner::Image right = simscanner::readPng(folder.filePath("right.png"));
    EXPECT_EQ(right.width, 320);
    EXPECT_EQ(right.height, 240);
    // Compared byte for byte: the picture the server wrote has to be the very frame drawn here
    // from the state file.
    EXPECT_EQ(right.rgb, liveView(1, 0.75f).rgb);
    EXPECT_EQ(simscanner::SceneState::read(statePath).exposure, 0.75f);

    Json::Value automatic = machine();
    automatic["output_path"] = folder.filePath("plain.png");
    EXPECT_TRUE(client.call("capture_image_auto_exposure", automatic).isNull());
    const simscanner::Image plain = simscanner::readPng(folder.filePath("plain.png"));
    // An automatic capture equals a frame drawn with no laser and exposure 0, and it sets the
    // file's exposure back to 0. That it differs from the first picture shows that the comparison
    // can tell frames apart.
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
        // Starts from the accepted params and spoils one member. The path to bad.png is set first
        // because two cases replace the path itself; in the others a refused capture must leave no
        // file there.
        Json::Value bad = p;
        bad["output_path"] = folder.filePath("bad.png");
        bad[c.key] = c.value;
        EXPECT_EQ(errorOf(client, "captureimage", bad), c.error);
        EXPECT_NE(::access(folder.filePath("bad.png").c_str(), F_OK), 0);
    }
}

// Pictures of the camera taken through the service, by file name.
std::vector<std::string> capture(RawClient& client, const testsupport::TempDir& folder,
                                 const std::vector<std::string>& names) {
    // The paths come back in the order of the names, so a test can pick a picture by its index.
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        Json::Value p = machine();
        p["output_path"] = folder.filePath(name);
        client.call("capture_image_auto_exposure", p);
        paths.push_back(folder.filePath(name));
    }
    return paths;
}

Json::Value pathList(const std::vector<std::string>& paths) {
    // Made as an array from the start, so that an empty list is sent as an empty array and not as
    // null.
    Json::Value list(Json::arrayValue);
    for (const std::string& path : paths) list.append(path);
    return list;
}

TEST(StandinScanner, CalibrationsCheckTheirImagesAndRenewTheirPart) {
    Bench bench(R"([{"port_name": "ttyACM0", "frame_size": [320, 240]}])");
    RawClient& client = *bench.client;
    bench.connect();
    const testsupport::TempDir folder("standin-calibration");
    const std::vector<std::string> images =
        capture(client, folder, {"a.png", "b.png", "c.png", "d.png"});
    // Has the name of a picture but holds text, so the contents and not the ending must decide.
    const std::string text = folder.write("notes.png", "not a picture\n");
    simscanner::Image small;
    // A readable PNG, but 32 by 24 instead of the scanner's 320 by 240, so it can be refused for
    // its size alone.
    small.resize(32, 24);
    simscanner::writePng(small, folder.filePath("small.png"));

    struct Case {
        const char* what;
        const char* method;
        Json::Value lists;  // the members with lists of images
        int laser;
        const char* error;  // empty: done
    };
    const auto one = [&](const char* key, const std::vector<std::string>& paths) {
        Json::Value p(Json::objectValue);
        p[key] = pathList(paths);
        return p;
    };
    const auto two = [&](const std::vector<std::string>& background,
                         const std::vector<std::string>& lit) {
        Json::Value p(Json::objectValue);
        p["background_paths"] = pathList(background);
        p["laser_paths"] = pathList(lit);
        return p;
    };
    // The first four rows are accepted: one for each method, and one more for both lasers at once.
    // The others break a single thing each: an empty list, a path that is gone or is a folder,
    // contents that are no picture or one of another size, or a laser of 0.
    const std::vector<Case> cases = {
        {"camera", "calibratecamera", one("input_paths", images), 0, ""},
        {"turntable", "calibrateturntable", one("input_paths", {images[0]}), 0, ""},
        {"right laser", "calibratelaser", two({images[0]}, {images[1]}), 1, ""},
        {"both lasers", "calibratelaser", two({images[0]}, {images[1]}), 3, ""},
        {"no images", "calibratecamera", one("input_paths", {}), 0, "InvalidParamsError"},
        {"a missing image", "calibratecamera",
         one("input_paths", {images[0], folder.filePath("gone.png")}), 0, "InputFileNotFoundError"},
        {"a folder", "calibrateturntable", one("input_paths", {folder.path()}), 0,
         "InputFileNotFoundError"},
        {"a text", "calibratecamera", one("input_paths", {text}), 0, "InvalidImageError"},
        {"a picture of another size", "calibrateturntable",
         one("input_paths", {folder.filePath("small.png")}), 0, "InvalidImageError"},
        {"no laser", "calibratelaser", two({images[0]}, {images[1]}), 0, "InvalidParamsError"},
        {"no laser image", "calibratelaser", two({images[0]}, {}), 1, "InvalidParamsError"},
        {"a bad background", "calibratelaser", two({text}, {images[1]}), 2, "InvalidImageError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value p = c.lists;
        p["machine_name"] = kScanner;
        // For the other two methods the table's 0 is a filler and is not sent.
        if (std::string(c.method) == "calibratelaser") p["laser"] = c.laser;
        EXPECT_EQ(errorOf(client, c.method, p), c.error);
    }
    Json::Value stranger = one("input_paths", images);
    stranger["machine_name"] = "23C1:B404:NOBODY";
    EXPECT_EQ(errorOf(client, "calibratecamera", stranger), "UnknownMachineError");

    // A calibration renews its part of what the service works with: here
    // the camera, after a file gave it other values.
    Json::Value save = machine();
    // The path is reused: measured.yml is overwritten by each of the three saves in this test and
    // read again after each.
    save["output_path"] = folder.filePath("measured.yml");
    client.call("savecalibration", save);
    const std::string measured = testsupport::readFile(folder.filePath("measured.yml"));
    std::string other = measured;
    // For frames of 320 by 240 the focal length is 288, 0.9 times the width, and the centre lies
    // at (160, 120). The passage has to be found before it is changed, as replace() at npos would
    // throw.
    const std::string matrix = "camera_matrix: [288, 0, 160, 0, 288, 120, 0, 0, 1]";
    ASSERT_NE(other.find(matrix), std::string::npos) << measured;
    other.replace(other.find(matrix), matrix.size(),
                  "camera_matrix: [300, 0, 150, 0, 300, 110, 0, 0, 1]");
    Json::Value load = machine();
    load["input_path"] = folder.write("other.yml", other);
    client.call("loadcalibration", load);
    client.call("savecalibration", save);
    // The loaded values are what is saved now. This makes the return to the first text below the
    // work of the calibration and not of a load without effect.
    EXPECT_EQ(testsupport::readFile(folder.filePath("measured.yml")), other);
    Json::Value camera = one("input_paths", images);
    camera["machine_name"] = kScanner;
    client.call("calibratecamera", camera);
    client.call("savecalibration", save);
    // The whole file equals the first one again: the camera has its measured values back, and the
    // parts that were equal in both files did not change.
    EXPECT_EQ(testsupport::readFile(folder.filePath("measured.yml")), measured);
}

TEST(StandinScanner, CalibrationFilesRoundTripAndOthersAreRefused) {
    Bench bench(R"([{"port_name": "ttyACM0", "frame_size": [640, 480]}])");
    RawClient& client = *bench.client;
    bench.connect();
    const testsupport::TempDir folder("standin-calibration");
    Json::Value save = machine();
    save["output_path"] = folder.filePath("scanner.yml");
    EXPECT_TRUE(client.call("savecalibration", save).isNull());
    const std::string saved = testsupport::readFile(folder.filePath("scanner.yml"));
    EXPECT_EQ(saved.rfind("# Velmarine calibration\nformat: \"Velmarine calibration\"\n", 0), 0u)
        << saved;
    // The leading line break ties each key to the start of a line. The axis and the two laser
    // planes are matched up to the bracket alone, so their numbers are not pinned here. The focal
    // length is again 0.9 times the width: 0.9 * 640 = 576.
    for (const char* line :
         {"\nmachine_name: \"23C1:B404:VM0001\"\n", "\nimage_width: 640\n", "\nimage_height: 480\n",
          "\ncamera_matrix: [576, 0, 320, 0, 576, 240, 0, 0, 1]\n",
          "\ndistortion_coefficients: [0, 0, 0, 0, 0]\n", "\nturntable_axis: [",
          "\nright_laser_plane: [", "\nleft_laser_plane: ["}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }

    // Read back (with comments and blank lines of a hand-edited copy), it
    // is written again unchanged.
    Json::Value load = machine();
    load["input_path"] =
        folder.write("edited.yml", "\n# kept by hand\n" + saved + "\n# the end  \n");
    EXPECT_TRUE(client.call("loadcalibration", load).isNull());
    // A new file name, so that the comparison cannot succeed on the file saved earlier.
    save["output_path"] = folder.filePath("again.yml");
    client.call("savecalibration", save);
    EXPECT_EQ(testsupport::readFile(folder.filePath("again.yml")), saved);

    // Copies the good file with one passage changed. If the passage is missing, the check fails
    // and the text comes back as it was, because replace() at npos would throw.
    const auto spoilt = [&](const std::string& from, const std::string& to) {
        std::string text = saved;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        const char* error;
    };
    // The rows from another format to a key missing change a single thing in the saved file. A
    // reader that skipped unknown keys, took one of two equal keys or filled in a missing one
    // would be caught.
    const std::vector<Case> cases = {
        {"a JSON document", "{\"calibration\": 1}\n", "InvalidCalibrationFileError"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n"), "InvalidCalibrationFileError"},
        {"another format", spoilt("format: \"Velmarine calibration\"", "format: \"Other\""),
         "InvalidCalibrationFileError"},
        {"a later version", spoilt("version: 1", "version: 2"), "InvalidCalibrationFileError"},
        {"a short list",
         spoilt("distortion_coefficients: [0, 0, 0, 0, 0]",
                "distortion_coefficients: [0, 0, 0, 0]"),
         "InvalidCalibrationFileError"},
        {"a text for a number", spoilt("image_width: 640", "image_width: \"640\""),
         "InvalidCalibrationFileError"},
        {"an unknown key", saved + "colour: 3\n", "InvalidCalibrationFileError"},
        {"a key twice", saved + "image_width: 640\n", "InvalidCalibrationFileError"},
        {"a key missing", spoilt("image_height: 480\n", ""), "InvalidCalibrationFileError"},
        {"no file", "", "InputFileNotFoundError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value p = machine();
        // bad.yml is written anew for each case that has content, while missing.yml is not created
        // at all, so empty content stands for an absent file.
        p["input_path"] =
            c.content.empty() ? folder.filePath("missing.yml") : folder.write("bad.yml", c.content);
        EXPECT_EQ(errorOf(client, "loadcalibration", p), c.error);
    }
    // What the service works with stayed as it was.
    client.call("savecalibration", save);
    EXPECT_EQ(testsupport::readFile(folder.filePath("again.yml")), saved);
    Json::Value relative = machine();
    // A relative path is refused as a bad param and not as a missing file, which has an error of
    // its own above.
    relative["input_path"] = "scanner.yml";
    EXPECT_EQ(errorOf(client, "loadcalibration", relative), "InvalidParamsError");
}

TEST(StandinScanner, CalibrationJobsStepOnCommandTurningTheTableAndArchivingPictures) {
    // No Bench here, since the jobs are stepped by hand and quarters are wanted: with 25 % per
    // step a whole turntable job takes four.
    Server server(Scenario::fromJson(parseJson(
        R"({"settings": {"job_progress_step": 25},
            "scanners": [{"port_name": "ttyACM0", "frame_size": [160, 120]}]})")));
    server.start("tcp:127.0.0.1:0");
    RawClient client(server.port());
    client.call("connect_to_port", portParams("ttyACM0"));
    const std::string statePath = simscanner::syntheticStatePath(
        client.call("velmarine_camera_device_path", machine()).asString());
    const testsupport::TempDir folder("standin-calibration-job");
    // Both kinds are held before a job of theirs is created, or it could run on between two
    // checks.
    server.holdJobs("create_calibrate_turntable_job");
    server.holdJobs("create_calibrate_camera_job");
    const auto params = [&](int archive, const std::string& path) {
        Json::Value p = machine();
        p["archive_images"] = archive;
        p["archive_path"] = path;
        return p;
    };

    const int job =
        client.call("create_calibrate_turntable_job", params(1, folder.path()))["id"].asInt();
    const Json::Value added = client.nextNotification("jobadded")["params"];
    EXPECT_EQ(added["type"].asString(), "TURNTABLE_CALIBRATION_JOB");
    EXPECT_EQ(added["machine_name"].asString(), kScanner);
    std::vector<std::string> pictures;
    // Steps one to three leave the job running. After step 2 the progress is 50, the table stands
    // at 180 degrees and the picture is turntable_1.png, as the files are numbered from 0.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(server.stepJob(job));
        const Json::Value changed = client.nextNotification("jobchanged")["params"];
        EXPECT_EQ(changed["progress"]["progress"].asInt(), 25 * step);
        // The turntable turns a quarter round per step, and the live view
        // learns of it.
        EXPECT_FLOAT_EQ(simscanner::SceneState::read(statePath).turntableAngle, 90.0f * step);
        const std::string picture =
            folder.filePath("turntable_" + std::to_string(step - 1) + ".png");
        EXPECT_EQ(simscanner::readPng(picture).width, 160);
        pictures.push_back(testsupport::readFile(picture));
    }
    // The table turned between the two, so equal files would mean that the pictures ignore its
    // angle.
    EXPECT_NE(pictures[0], pictures[1]);
    // The fourth step finishes the job. The next record is already the stopped one, with no report
    // of 100 % before it, and the table is back at 0 rather than at 360.
    EXPECT_FALSE(server.stepJob(job));
    const Json::Value ended = client.nextNotification("jobchanged")["params"];
    EXPECT_EQ(ended["state"].asString(), "STOPPED");
    EXPECT_EQ(ended["conclusion"].asString(), "ENDED");
    EXPECT_EQ(simscanner::SceneState::read(statePath).turntableAngle, 0);
    // The finishing step archives its picture too, hence four files although three steps were
    // checked one by one.
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"turntable_0.png", "turntable_1.png",
                                                            "turntable_2.png", "turntable_3.png"}));

    // Without archiving nothing is written; a folder that is not there, or
    // a flag but 0 and 1, is refused at once.
    const testsupport::TempDir empty("standin-calibration-job");
    const int camera =
        client.call("create_calibrate_camera_job", params(0, empty.path()))["id"].asInt();
    // The camera job gets this one step and is left running, which the unplugging below needs.
    EXPECT_TRUE(server.stepJob(camera));
    EXPECT_TRUE(empty.fileNames().empty());
    EXPECT_EQ(
        errorOf(client, "create_calibrate_camera_job", params(1, folder.filePath("not-there"))),
        "OutputFolderMissingError");
    EXPECT_EQ(errorOf(client, "create_calibrate_camera_job", params(2, folder.path())),
              "InvalidParamsError");

    // Unplugging the scanner fails its running job.
    server.detachScanner("ttyACM0");
    Json::Value last;
    // Passes over the record of the camera job's earlier step and waits for the stopped one.
    do {
        last = client.nextNotification("jobchanged")["params"];
    } while (last["id"].asInt() != camera || last["state"].asString() != "STOPPED");
    EXPECT_EQ(last["conclusion"].asString(), "FAILED");
    EXPECT_FALSE(last["failure"]["exception"].asString().empty());
}

TEST(StandinScanner, ObjectsComeFromStlFilesAndThingArchivesStandingOnTheTurntable) {
    const testsupport::TempDir folder("standin-object");
    // A tetrahedron far from the turntable, and a flat triangle.
    simscanner::Mesh tetrahedron;
    // The base lies at z = 30 and the tip at 90, so the height is 60. With x from 500 to 540 the
    // shape is far off the axis until the scanner centres it.
    const simscanner::Vec3 a{500, 40, 30}, b{540, 40, 30}, c{500, 80, 30}, d{500, 40, 90};
    tetrahedron.corners = {a, c, b, a, b, d, a, d, c, b, c, d};
    simscanner::Mesh flat;
    flat.corners = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const std::string stl = folder.write("tetrahedron.stl", simscanner::encodeStl(tetrahedron));
    const std::string archive = folder.filePath("thing.zaziv");
    // The entry that is no STL lies between the two that are, so stopping at it would lose a mesh.
    testsupport::writeZip(archive, {{"3D/a.stl", simscanner::encodeStl(tetrahedron)},
                                    {"3D/layout.xml", "<thing/>"},
                                    {"3D/b.stl", simscanner::encodeStl(flat)}});
    struct Case {
        std::string object;
        std::size_t triangles;
        float height;
    };
    // The archive's meshes are joined before they are put in place: 4 + 1 = 5 triangles, with a
    // height from the flat triangle at 0 to the tip at 90. Standing each on the turntable by
    // itself would give 60.
    for (const Case& o : {Case{stl, 4, 60}, Case{archive, 5, 90}}) {
        SCOPED_TRACE(o.object);
        Json::Value scanner(Json::objectValue);
        scanner["port_name"] = "ttyACM0";
        scanner["object"] = o.object;
        Server server(Scenario::withScanner(scanner));
        server.start("tcp:127.0.0.1:0");
        RawClient client(server.port());
        client.call("connect_to_port", portParams("ttyACM0"));
        const simscanner::SceneState state =
            simscanner::SceneState::read(simscanner::syntheticStatePath(
                client.call("velmarine_camera_device_path", machine()).asString()));
        const simscanner::Mesh object = simscanner::readStl(state.objectPath);
        ASSERT_EQ(object.triangleCount(), o.triangles);
        float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
        for (const simscanner::Vec3& p : object.corners) {
            low = std::min(low, p.z);
            high = std::max(high, p.z);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_FLOAT_EQ(low, 0);
        EXPECT_FLOAT_EQ(high, o.height);
        EXPECT_NEAR(left + right, 0, 1e-3);
    }

    // Objects that cannot be read keep the stand-in from starting.
    const std::string empty = folder.filePath("empty.zaziv");
    // A proper archive, but without an STL entry there is no object to take from it.
    testsupport::writeZip(empty, {{"3D/layout.xml", "<thing/>"}});
    for (const std::string& object :
         {empty, folder.write("text.stl", "no mesh at all"), folder.filePath("gone.stl")}) {
        Json::Value scanner(Json::objectValue);
        scanner["object"] = object;
        Server server(Scenario::withScanner(scanner));
        // Making the server from such a scenario succeeds; the exception comes from start(), so a
        // caller has to guard that call.
        EXPECT_THROW(server.start("tcp:127.0.0.1:0"), std::invalid_argument) << object;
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
    // Kept for later: once the scanner is gone the service no longer answers for it, but the path
    // is still needed to see that its state file was deleted.
    const std::string device =
        client.call("velmarine_camera_device_path", machine("23C1:B404:LATE")).asString();

    // A second scanner of the same name, or on a port in use, is refused.
    EXPECT_THROW(bench.server->attachScanner(parseJson(R"({"port_name": "ttyACM4",
                                                           "serial": "LATE"})")),
                 std::invalid_argument);
    // COM3 belongs to a default printer, so printers and scanners draw their ports from one set of
    // names.
    EXPECT_THROW(bench.server->attachScanner(parseJson(R"({"port_name": "COM3"})")),
                 std::invalid_argument);

    bench.server->detachScanner("ttyACM3");
    EXPECT_EQ(client.nextNotification("port_detached")["params"],
              parseJson(R"({"port_name": "ttyACM3"})"));
    // The two printers' ports are what remains, so the refused attachments left nothing behind
    // either.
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
    // With times at 1 a scripted answer is used up by one request. It takes the place of the
    // scanner's own answer, whether it is an error, as here, or a result, as below.
    bench.server->setAnswer(
        "get_velmarine_version",
        standin::Answer::fromJson(parseJson(
            R"({"error": {"code": -32000, "message": "no answer from the device",
                                              "name": "ScannerTimeoutError"}, "times": 1})")));
    // 7 is not even a text: a scripted result is sent as it stands, without being fitted to what
    // the method otherwise returns.
    bench.server->setAnswer("velmarine_load_name",
                            standin::Answer::fromJson(parseJson(R"({"result": 7, "times": 1})")));

    EXPECT_EQ(errorOf(client, "get_velmarine_version", machine()), "ScannerTimeoutError");
    EXPECT_EQ(client.call("velmarine_load_name", machine()), Json::Value(7));
    // Once only: then the scanner answers again.
    EXPECT_EQ(client.call("get_velmarine_version", machine()), parseJson("[1, 5, 0]"));
    // The scenario gave this scanner neither a name nor a firmware version, so what comes back in
    // these two calls are the defaults.
    EXPECT_EQ(client.call("velmarine_load_name", machine()).asString(), "Velmarine");
}

TEST(StandinScanner, ScenarioScannersMustNotShareAPortOrAName) {
    // Each scenario is refused for a reason of its own: COM3 is a printer's port, two scanners
    // without serials get the same machine name, and an object file is missing. As with unreadable
    // objects, start() is what throws.
    for (const char* scanners :
         {R"([{"port_name": "COM3"}])", R"([{"port_name": "ttyACM0"}, {"port_name": "ttyACM1"}])",
          R"([{"port_name": "ttyACM0", "object": "/no/such/object.stl"}])"}) {
        Server server(
            Scenario::fromJson(parseJson(std::string(R"({"scanners": )") + scanners + "}")));
        EXPECT_THROW(server.start("tcp:127.0.0.1:0"), std::invalid_argument) << scanners;
    }
}

}  // namespace
