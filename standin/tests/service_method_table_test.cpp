/*
 * Runs a server inside the test process, sends it requests over a local TCP port and checks the
 * replies, the notifications and the server's own log of requests. Most request bodies come from
 * one helper that looks up the method's keys in the catalogue and fills them with sample values,
 * so a test states only the values it cares about. Tests on the shared fixture get a fresh server
 * with short job steps and a scanner already connected. Those that need a job to stay running, or
 * another scenario, start their own server. Notifications are read in order, so a test must take
 * them in the order its calls cause them.
 */
#include "method_catalogue.h"
#include "param_keys.h"
#include "raw_client.h"

#include <testsupport/temp_dir.h>

#include <standin/server.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

using standin::Scenario;
using standin::Server;
using standin::testing::compactJson;
using standin::testing::parseJson;
using standin::testing::RawClient;
using testsupport::readFile;
using namespace standin::keys;
using namespace std::chrono_literals;

// The machine most requests address: it is the sample machine_name in full(), and the disconnect
// test finds it on port COM3.
const char kBench[] = "Bench Corvela 2X";
// The name by which requests address the scanner that SetUp connects on ttyACM0.
const char kScanner[] = "23C1:B404:VM0001";

// Builds a params object from key and value pairs. An empty list gives an empty object and not
// null, a null value stays as a present key, and of a repeated key the last value wins.
Json::Value params(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value p(Json::objectValue);
    for (const auto& [key, value] : members) {
        p[key] = value;
    }
    return p;
}

// Gives each test its own server, client and temporary folder, so mesh ids, preferences and
// connected machines never carry over from one test to the next. The client is declared after the
// server and is therefore destroyed before it.
class StandinMethodTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The step of 5 ms lets jobs end quickly, which finish() relies on to return soon. Tests
        // that must catch a job while it runs use a server of their own with a step of 60000 ms.
        server = std::make_unique<Server>(Scenario::fromJson(
            parseJson(R"({"settings": {"job_step_ms": 5, "job_progress_step": 50},
                          "scanners": [{"port_name": "ttyACM0", "frame_size": [64, 48]}]})")));
        // Port 0 makes the system pick a free port, so test processes running side by side do not
        // collide. The number is known only after start(), which is why the client is built
        // afterwards from server->port().
        server->start("tcp:127.0.0.1:0");
        client = std::make_unique<RawClient>(server->port());
        // The scanner's methods answer once it is connected.
        client->call("connect_to_port", params({{kPortName, "ttyACM0"}, {kPersistent, false}}));
        // The connecting call must not stay in the log: EveryMethodCanBeRefused compares the log's
        // size with the number of methods, and the method table looks up its own connect_to_port
        // request by name.
        server->clearRequests();
    }
    std::string file(const std::string& name) { return temp.filePath(name); }
    // Follows a job to its end and returns its last record.
    Json::Value finish(int job) {
        // Records of other jobs and of earlier states are read and dropped here. With two jobs
        // running at once, waiting for one can swallow the end of the other, so the tests finish
        // one job before they wait for the next.
        for (;;) {
            const Json::Value n = client->nextNotification("jobchanged")["params"];
            if (n["id"].asInt() == job && n["state"].asString() == "STOPPED") {
                return n;
            }
        }
    }

    std::unique_ptr<Server> server;
    std::unique_ptr<RawClient> client;
    testsupport::TempDir temp{"standin-methods"};
    // Initialised from temp, so it has to stay declared after it.
    const std::string folder = temp.path();
};

// A request carrying every key the method takes: plain sample values,
// replaced by the given ones.
Json::Value full(const std::string& method,
                 std::initializer_list<std::pair<const char*, Json::Value>> given = {}) {
    // Built once, on the first call, and shared by all tests in the process. Callers get copies of
    // the values, so a test that changes its params does not alter the samples.
    static const std::map<std::string, Json::Value> samples = {
        {"machine_name", kBench},
        {"port_name", "COM4"},
        {"input_file", standin::testing::inputFile()},
        {"slicer_name", "tessaloom"},
        {"slicer_settings", Json::Value(Json::objectValue)},
        {"material_name", Json::Value(Json::arrayValue)},
        {"gcode_processor_names", Json::Value()},
        {"has_start_end", false},
        {"driver_name", Json::Value()},
        {"profile_name", Json::Value()},
        {"persistent", false},
        {"product_id", 2},
        {"version", "7.5"},
        {"laser", 3},
        {"input_paths", Json::Value(Json::arrayValue)},
        {"background_paths", Json::Value(Json::arrayValue)},
        {"laser_paths", Json::Value(Json::arrayValue)},
        {"plane", parseJson(R"({"point": [0, 0, 5], "normal": [0, 0, 1]})")},
        {"archive_path", ""},
        {"config", parseJson(R"({"version": 2})")},
    };
    // Null for a method the catalogue does not know; the result then holds just the given values.
    const standin::MethodEntry* entry = standin::findMethod(method);
    Json::Value p(Json::objectValue);
    for (const auto& key : entry ? entry->keys : std::vector<std::string>()) {
        const auto it = samples.find(key);
        // A key without a sample gets the number 1, which suits ids, counts and amounts: a scan's
        // steps_per_rotation becomes 1. It does not suit paths, so a test that expects an export
        // to succeed passes its own output file.
        p[key] = it != samples.end() ? it->second : Json::Value(1);
    }
    // Applied last, so a given value replaces the sample. A key the method does not list is added
    // as well.
    for (const auto& [key, value] : given) {
        p[key] = value;
    }
    return p;
}

// Sends one request per table row and checks two things: the shape of the result, and that the log
// holds the params exactly as they were sent.
TEST_F(StandinMethodTable, EveryMethodAnswersWellFormedAndRecordsItsParams) {
    struct Case {
        const char* method;
        Json::Value params;
        std::function<bool(const Json::Value&)> resultOk;
    };
    // These predicates test the kind of the result rather than its value, because job ids and
    // version numbers may differ. Rows with a fixed answer compare the whole value instead.
    const auto isNull = [](const Json::Value& r) { return r.isNull(); };
    const auto isJob = [](const Json::Value& r) { return r.isObject() && r["id"].isInt(); };
    const auto isInt = [](const Json::Value& r) { return r.isInt(); };
    const auto isText = [](const Json::Value& r) { return r.isString() && !r.asString().empty(); };
    const Json::Value bench(kBench);
    // The rows run in this order against one server. The two create calls come before the rows
    // that use mesh or point cloud id 1, so moving them further down could leave those ids without
    // anything behind them.
    const std::vector<Case> cases = {
        {"home", full("home", {{kMachineName, bench}}), isNull},
        {"quor_calibration", full("quor_calibration", {{kMachineName, bench}}), isNull},
        {"jog",
         full("jog",
              {{kMachineName, bench}, {kAxis, 1}, {kAmount, -2000}, {kFeedrate, 1000000000}}),
         isJob},
        {"getuploadablemachines", full("getuploadablemachines"),
         [](const Json::Value& r) {
             // The machines' "machineNames": the bench machine and the profile.
             return r == parseJson(R"(["corvela_2", "corvela_2x"])");
         }},
        {"getmachineversions",
         full("getmachineversions", {{kMachineName, "corvela_2x"}, {kProductId, 2}}),
         [](const Json::Value& r) {
             // The sizes are tested before the elements, so the indexing reaches only entries that
             // exist. The answer must list at least two versions, the first of them a pair of
             // texts.
             return r.isArray() && r.size() >= 2 && r[0].size() == 2 && r[0][0].isString() &&
                    r[0][1].isString();
         }},
        {"tessaloom_config_version_check",
         full("tessaloom_config_version_check", {{kConfig, parseJson(R"({"version": 1})")}}),
         [](const Json::Value& r) { return r == 0; }},
        {"upgrade_tessaloom_config",
         full("upgrade_tessaloom_config", {{kConfig, parseJson(R"({"version": 1, "k": 3})")}}),
         [](const Json::Value& r) { return r == parseJson(R"({"version": 2, "k": 3})"); }},
        {"point_cloud_create", full("point_cloud_create", {}), isInt},
        {"mesh_create", full("mesh_create", {}), isInt},
        {"get_velmarine_version", full("get_velmarine_version", {{kMachineName, kScanner}}),
         [](const Json::Value& r) {
             return r.isArray() && r.size() == 3 && r[0].isInt() && r[1].isInt() && r[2].isInt();
         }},
        {"velmarine_camera_device_path",
         full("velmarine_camera_device_path", {{kMachineName, kScanner}}), isText},
        {"velmarine_load_name", full("velmarine_load_name", {{kMachineName, kScanner}}), isText},
        {"connect_to_port", full("connect_to_port", {{kPortName, "COM4"}, {kPersistent, false}}),
         [](const Json::Value& r) { return r["name"].asString() == "Spare Corvela 2"; }},
        {"create_calibrate_camera_job",
         full("create_calibrate_camera_job", {{kMachineName, kScanner}, {kArchiveImages, 0}}),
         isJob},
        {"create_calibrate_turntable_job",
         full("create_calibrate_turntable_job", {{kMachineName, kScanner}, {kArchiveImages, 0}}),
         isJob},
        {"point_cloud_process",
         full("point_cloud_process", {{kPointCloudId, 1}, {"grid_size", 0.5}}), isNull},
        {"mesh_reconstruct_point_cloud",
         full("mesh_reconstruct_point_cloud", {{kMeshId, 1}, {kPointCloudId, 1}}), isNull},
        {"velmarine_set_enabled_lasers",
         full("velmarine_set_enabled_lasers", {{kMachineName, kScanner}, {kLaser, 3}}), isNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const Json::Value reply = client->reply(client->request(c.method, c.params));
        // Needed before the predicate runs: reading a missing member of a const Json::Value gives
        // null, so an error reply would otherwise pass every row that expects a null result.
        ASSERT_TRUE(reply.isMember("result")) << compactJson(reply);
        EXPECT_TRUE(c.resultOk(reply["result"])) << compactJson(reply["result"]);
        const standin::RequestRecord record = server->waitForRequest(c.method);
        EXPECT_EQ(record.params, c.params);
    }
}

// Needs no server. It compares the list of methods a client sends, six named here plus those in
// the shared parameter table, with the names the server answers, and then checks that the help
// text covers the catalogue.
TEST(StandinMethodCatalogue, AnswersAndDocumentsEveryMethodTheClientSends) {
    std::vector<std::string> sent = {"hello",   "getports", "getprinters",
                                     "getjobs", "connect",  "canceljob"};
    for (const brindlex::MethodParams& shared : brindlex::kMethodParams) {
        sent.push_back(shared.method);
    }
    const std::vector<std::string> answered = Server::methodNames();
    // binary_search gives meaningful answers only on a sorted range, so the test stops here if the
    // names are out of order.
    ASSERT_TRUE(std::is_sorted(answered.begin(), answered.end()));
    for (const auto& method : sent) {
        EXPECT_TRUE(std::binary_search(answered.begin(), answered.end(), method)) << method;
    }
    const std::string help = standin::helpText();
    for (const auto& entry : standin::methodCatalogue()) {
        // The leading spaces and the line break after the name make this match a whole entry.
        // Searching for "print" alone would also be satisfied by "print_to_file".
        EXPECT_NE(help.find("  " + entry.method + "\n      params: "), std::string::npos)
            << entry.method;
    }
}

// Sets a refusal for every method first and only then sends the requests. The params are empty, so
// a method that needs some must answer with its refusal and not with a params error: the refusal
// is decided first.
TEST_F(StandinMethodTable, EveryMethodCanBeRefused) {
    const auto methods = Server::methodNames();
    // Guards against an empty or badly shortened list, with which the loops below would pass
    // without testing much.
    ASSERT_GT(methods.size(), 40u);
    for (const auto& method : methods) {
        // The error name and message contain the method's name, so a refusal set for one method
        // cannot pass for that of another.
        server->refuse(method, "TestRefusal" + method, "no " + method);
    }
    for (const auto& method : methods) {
        const Json::Value reply = client->reply(client->request(method, params({})));
        // The error name is expected twice in the reply, directly under data and again under
        // data.exception; both places are checked.
        EXPECT_EQ(reply["error"]["data"]["name"].asString(), "TestRefusal" + method);
        EXPECT_EQ(reply["error"]["data"]["exception"]["name"].asString(), "TestRefusal" + method);
        EXPECT_EQ(reply["error"]["message"].asString(), "no " + method);
    }
    // Refused requests are logged too, once each. This count holds only because SetUp cleared the
    // log after connecting the scanner.
    EXPECT_EQ(server->requests().size(), methods.size());
}

// Sends requests with a key left out, of the wrong type or out of range, and expects the error
// message to say which one, so that a developer can tell from the reply alone what to correct.
TEST_F(StandinMethodTable, MissingOrMistypedParamsAreNamed) {
    // Removes the key altogether, which differs from setting it to null. full() returns a fresh
    // object each time, so nothing has to be put back.
    const auto without = [](const char* method, const char* key) {
        Json::Value p = full(method);
        p.removeMember(key);
        return p;
    };
    struct Case {
        const char* method;
        Json::Value params;
        // The text the error message must contain. This is usually the key, but when params is an
        // array there is no key to name and the row gives the expected wording instead.
        const char* key;
    };
    const std::vector<Case> cases = {
        {"jog", without("jog", kFeedrate), kFeedrate},
        {"slice", without("slice", kOutputFile), kOutputFile},
        {"scan", without("scan", "steps_per_rotation"), "steps_per_rotation"},
        {"point_cloud_process", without("point_cloud_process", "remove_outliers"),
         "remove_outliers"},
        {"set_toolhead_temperature", full("set_toolhead_temperature", {{kToolhead, "0"}}),
         kToolhead},
        {"mesh_save", full("mesh_save", {{kOutputPath, "relative.stl"}}), kOutputPath},
        {"scan", full("scan", {{kLaser, 7}}), "laser"},
        {"write_eeprom", full("write_eeprom", {{kEepromMap, 5}}), "eeprom_map"},
        {"mesh_cut_plane", full("mesh_cut_plane", {{kPlane, parseJson(R"({"point": [0, 0]})")}}),
         "plane"},
        {"mesh_copy", full("mesh_copy", {{kDestinationMeshId, "2"}}), "destination_mesh_id"},
        {"home", parseJson("[]"), "params must be an object"},
        {"print", full("print", {{kMaterialName, "PLA"}}), kMaterialName},
        {"print", full("print", {{kHasStartEnd, 1}}), kHasStartEnd},
        {"print", full("print", {{kInputFile, 5}}), kInputFile},
        {"print", full("print", {{kMachineName, Json::Value()}}), kMachineName},
        {"slice", full("slice", {{kSlicerSettings, parseJson("[]")}}), kSlicerSettings},
        {"slice", full("slice", {{kGcodeProcessorNames, "all"}}), kGcodeProcessorNames},
        {"slice", full("slice", {{kOutputFile, 3}}), kOutputFile},
        {"print_to_file",
         full("print_to_file", {{kFileType, "x3g"}, {kMaterialName, parseJson("[1]")}}),
         kMaterialName},
        {"print_to_file", full("print_to_file", {{kFileType, "x3g"}, {kSlicerName, Json::Value()}}),
         kSlicerName},
        {"print_to_file", full("print_to_file", {{kFileType, "gcode"}}), kFileType},
        {"upgrade_tessaloom_config", full("upgrade_tessaloom_config", {{kConfig, "2"}}), kConfig},
    };
    for (const auto& c : cases) {
        const Json::Value reply = client->reply(client->request(c.method, c.params));
        // -32602 is the JSON-RPC code for invalid params. The name under data is checked as well,
        // because refusals of another kind carry a different name there.
        EXPECT_EQ(reply["error"]["code"].asInt(), -32602) << c.method;
        EXPECT_EQ(reply["error"]["data"]["name"].asString(), "InvalidParamsError");
        EXPECT_NE(reply["error"]["message"].asString().find(c.key), std::string::npos)
            << c.method << ": " << reply["error"]["message"].asString();
    }
}

// A null id counts as a handle to nothing and gets an error of its own. An id of the wrong type,
// such as the text "2" in the test above, is reported as InvalidParamsError instead.
TEST_F(StandinMethodTable, HandlesOfNothingAreRefused) {
    struct Case {
        const char* method;
        const char* key;
        const char* error;
    };
    // Each element names its type because the loop runs over a bare braced list, from which the
    // compiler could not otherwise work out the type.
    for (const Case& c :
         {Case{"mesh_save", kMeshId, "InvalidMeshIdError"},
          Case{"mesh_copy", kDestinationMeshId, "InvalidMeshIdError"},
          Case{"mesh_reconstruct_point_cloud", kPointCloudId, "InvalidPointCloudIdError"},
          Case{"scan", kPointCloudId, "InvalidPointCloudIdError"},
          Case{"point_cloud_load_from_id", kDestinationPointCloudId, "InvalidPointCloudIdError"}}) {
        // The output path is given to all five methods although not all of them write a file;
        // full() simply adds it, and the expected error must still be the one about the id.
        Json::Value p = full(c.method, {{kOutputPath, file("never")}});
        // Set to null, not removed: the key has to be present for the request to get as far as the
        // check of the handle.
        p[c.key] = Json::Value();
        const Json::Value reply = client->reply(client->request(c.method, p));
        EXPECT_EQ(reply["error"]["data"]["name"].asString(), c.error) << c.method;
    }
}

// Follows each export from the reply through the jobadded notification to the end of the job, and
// checks that the file appears with the end and not earlier. The last two requests are refused in
// the reply, before there is a job to follow.
TEST_F(StandinMethodTable, ExportsWriteTheirFileWhenTheJobEnds) {
    struct Case {
        const char* method;
        // Null for slice, which takes no file type. Each use tests it first, since building a
        // std::string from a null pointer is undefined.
        const char* fileType;
        const char* type;
        const char* head;
    };
    for (const Case& c : {Case{"slice", nullptr, "SLICE_JOB", "; sliced"},
                          Case{"print_to_file", "x3g", "PRINT_TO_FILE_JOB", "STANDIN-x3g"},
                          Case{"print_to_file", "s3g", "PRINT_TO_FILE_JOB", "STANDIN-s3g"}}) {
        SCOPED_TRACE(std::string(c.method) + (c.fileType ? c.fileType : ""));
        // Each case gets its own name, slice.gcode, print_to_file.x3g and print_to_file.s3g, so a
        // file left by an earlier case cannot satisfy the check of a later one.
        const std::string output =
            file(std::string(c.method) + "." + (c.fileType ? c.fileType : "gcode"));
        Json::Value p = full(c.method, {{kMachineName, "corvela_2"},  // a profile can export
                                        {kOutputFile, output}});
        if (c.fileType) {
            p[kFileType] = c.fileType;
        }
        const int job = client->call(c.method, p)["id"].asInt();
        const Json::Value added = client->nextNotification("jobadded")["params"];
        EXPECT_EQ(added["type"].asString(), c.type);
        EXPECT_EQ(added["machine_name"].asString(), "corvela_2");
        // The file is written as the job ends, not before; on a slow machine
        // the job may have ended already, and then the file is rightly there.
        if (::access(output.c_str(), F_OK) == 0) {
            // The file is looked for before the state is asked. If the job ends between the two
            // calls the check passes, so a slow run cannot make it fail wrongly. A job absent from
            // the list leaves the state empty and fails the check.
            std::string state;
            for (const Json::Value& j : client->call("getjobs", Json::Value(Json::arrayValue))) {
                if (j["id"].asInt() == job) state = j["state"].asString();
            }
            EXPECT_EQ(state, "STOPPED") << "the output came before the job's end";
        }
        EXPECT_EQ(finish(job)["conclusion"].asString(), "ENDED");
        // rfind with position 0 tries only the very start of the text, so this is a test of the
        // file's first bytes. Anything may follow them.
        EXPECT_EQ(readFile(output).rfind(c.head, 0), 0u);
    }

    // An output folder that does not exist is reported in the reply to the request. Input that
    // cannot be read is treated differently: the next test shows the request being accepted and
    // its job failing later.
    const Json::Value missing = client->reply(client->request(
        "slice", full("slice", {{kMachineName, kBench},
                                {kInputFile, "/a.zaziv"},
                                {kOutputFile, folder + "/no/such/folder/out.gcode"}})));
    EXPECT_EQ(missing["error"]["data"]["name"].asString(), "OutputFolderMissingError");
    const Json::Value wrongType = client->reply(
        client->request("print_to_file", full("print_to_file", {{kMachineName, kBench},
                                                                {kInputFile, "/a.zaziv"},
                                                                {kOutputFile, file("x.gcode")},
                                                                {kFileType, "gcode"}})));
    EXPECT_EQ(wrongType["error"]["code"].asInt(), -32602);
}

// The request is accepted and returns a job id even though the input file is missing. The error
// appears only in the job's last record, whose text must contain the path.
TEST_F(StandinMethodTable, JobsWhoseInputCannotBeReadFailWithTheReason) {
    const std::string missing = folder + "/gone.zaziv";
    for (const std::string method : {"print", "slice", "print_to_file"}) {
        SCOPED_TRACE(method);
        const std::string output = file(method + ".out");
        Json::Value p = full(method, {{kInputFile, missing}});
        if (method != "print") {
            p[kOutputFile] = output;
        }
        if (method == "print_to_file") {
            p[kFileType] = "x3g";
        }
        // Waiting for the end here keeps the jobs one after another, so a print cannot still hold
        // the machine when the next method is tried.
        const Json::Value last = finish(client->call(method, p)["id"].asInt());
        EXPECT_EQ(last["conclusion"].asString(), "FAILED");
        EXPECT_NE(last["failure"]["exception"].asString().find(missing), std::string::npos)
            << compactJson(last["failure"]);
        // A failed export leaves no file behind, not even an empty one. For print the path was
        // never sent, so this says something only about the two exports.
        EXPECT_NE(::access(output.c_str(), F_OK), 0);
    }
    // The failed print let the machine go.
    EXPECT_TRUE(client->call("print", full("print"))["id"].isInt());
}

TEST(StandinMethodTableScenario, ExportsDoNotOccupyTheMachine) {
    // With a step of 60000 ms neither job can end while the test runs, so the slice is certainly
    // still active when the print is sent.
    Server server(Scenario::fromJson(parseJson(R"({"settings": {"job_step_ms": 60000}})")));
    server.start("tcp:127.0.0.1:0");
    RawClient client(server.port());
    const testsupport::TempDir temp("standin-test");
    const std::string output = temp.filePath("never_written.gcode");
    client.call("slice", full("slice", {{kOutputFile, output}}));
    EXPECT_TRUE(client.call("print", full("print"))["id"].isInt());
    // The print does: a second one waits.
    const Json::Value busy = client.reply(client.request("jog", full("jog")));
    EXPECT_EQ(busy["error"]["data"]["name"].asString(), "PrinterThreadNotIdleError");
}

// These methods write their file before they reply, with no job in between. The test can therefore
// read the file as soon as the call returns.
TEST_F(StandinMethodTable, ImmediateFilesAreWrittenWhereAsked) {
    struct Case {
        const char* method;
        Json::Value params;
        std::function<bool(const std::string&)> contentOk;
    };
    const std::string png = file("image.png");
    const std::string stl = file("mesh.stl");
    const std::string xyz = file("cloud.xyz");
    const std::string calibration = file("calibration.yml");
    // A mesh of four triangles, and an empty cloud.
    const int mesh = client->call("mesh_create", params({})).asInt();
    const std::string tetrahedron = file("tetrahedron.stl");
    {
        // The enclosing block closes the stream before mesh_load is sent. Without it the text
        // could still sit in the buffer and the server would read an incomplete file.
        std::ofstream out(tetrahedron);
        out << "solid t\n";
        // The corners of each facet run so that the right-hand rule points out of the solid. For
        // the first, (0,9,0) x (9,0,0) = (0,0,-81), which is downwards and away from the fourth
        // corner. The normals written below are all zero, so the corner order is the only sign of
        // direction.
        const char* const facets[4][3] = {{"0 0 0", "0 9 0", "9 0 0"},
                                          {"0 0 0", "9 0 0", "0 0 9"},
                                          {"0 0 0", "0 0 9", "0 9 0"},
                                          {"9 0 0", "0 9 0", "0 0 9"}};
        for (const auto& facet : facets) {
            out << "facet normal 0 0 0\nouter loop\n";
            for (const char* corner : facet) out << "vertex " << corner << "\n";
            out << "endloop\nendfacet\n";
        }
        out << "endsolid t\n";
    }
    client->call("mesh_load", full("mesh_load", {{kMeshId, mesh}, {kInputPath, tetrahedron}}));
    const int cloud = client->call("point_cloud_create", params({})).asInt();
    // The expected size of the saved mesh comes from the binary STL layout: an 80-byte header, a
    // 4-byte count and 50 bytes per triangle, so four triangles make 84 + 4 * 50 = 284 bytes. A
    // mesh saved as text, or one that lost a facet, would fail. An empty cloud has no lines to
    // write, hence the empty file.
    const std::vector<Case> cases = {
        {"captureimage", full("captureimage", {{kMachineName, kScanner}, {kOutputPath, png}}),
         [](const std::string& d) { return d.rfind("\x89PNG", 0) == 0; }},
        {"capture_image_auto_exposure",
         full("capture_image_auto_exposure", {{kMachineName, kScanner}, {kOutputPath, png}}),
         [](const std::string& d) { return d.rfind("\x89PNG", 0) == 0; }},
        {"mesh_save", full("mesh_save", {{kMeshId, mesh}, {kOutputPath, stl}}),
         [](const std::string& d) { return d.size() == 84 + 4 * 50; }},
        {"point_cloud_save", full("point_cloud_save", {{kPointCloudId, cloud}, {kOutputPath, xyz}}),
         [](const std::string& d) { return d.empty(); }},
        {"savecalibration",
         full("savecalibration", {{kMachineName, kScanner}, {kOutputPath, calibration}}),
         [](const std::string& d) { return d.rfind("# Velmarine calibration\n", 0) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(client->call(c.method, c.params).isNull());
        EXPECT_TRUE(c.contentOk(readFile(c.params[kOutputPath].asString())));
    }
}

// Sets a target for one toolhead, reads it back from the printerchanged notification and then
// follows the temperature notifications until the head gets there.
TEST_F(StandinMethodTable, TemperatureTargetsAreSetAndReached) {
    const Json::Value p = full("set_toolhead_temperature", {{kToolhead, 1}, {kTemperature, 35}});
    EXPECT_TRUE(client->call("set_toolhead_temperature", p).isNull());
    const Json::Value changed = client->nextNotification("printerchanged")["params"];
    EXPECT_EQ(changed["toolhead_target_temperature"], parseJson("[0, 35]"));
    // Drifts at the default pace: one step of 5 degrees per second.
    Json::Value tools;
    // The loop ends only on exactly 35, so the drift must land on the target and not step over it.
    // From 25 in steps of 5 that is 30, then 35. The steps are a second apart, hence the longer
    // timeout.
    do {
        tools = client->nextNotification(
            "machine_temperature_changed",
            testsupport::kGenerousTimeout)["params"]["temperature"]["tools"];
    } while (tools["1"].asInt() != 35);
    // Toolhead 0 has the target 0 and still reads 25: without a target a head keeps its resting
    // temperature and does not cool towards zero.
    EXPECT_EQ(tools["0"].asInt(), 25);

    // The machine has toolheads 0 and 1, as the two targets above show, so 2 is the first index
    // out of range and is refused as an invalid param.
    const Json::Value noHead = client->reply(
        client->request("set_toolhead_temperature",
                        full("set_toolhead_temperature",
                             {{kMachineName, kBench}, {kToolhead, 2}, {kTemperature, 30}})));
    EXPECT_EQ(noHead["error"]["code"].asInt(), -32602);
}

// Reads the preferences, changes one value, writes them back and resets them, comparing the
// complete map after each step so that a side effect on another entry would show.
TEST_F(StandinMethodTable, OnboardPreferencesRoundTrip) {
    const Json::Value p = params({{kMachineName, kBench}});
    Json::Value map = client->call("read_eeprom", p);
    ASSERT_TRUE(map["eeprom_map"].isObject());
    // A deep copy, taken before the change below, so it still holds the original values when the
    // reset is checked.
    const Json::Value factory = map;
    // 0.25 is a power of two and has an exact binary form, so the comparison after the round trip
    // needs no tolerance.
    map["eeprom_map"]["buzz_volume"]["value"][0] = 0.25;
    Json::Value write = p;
    write[kEepromMap] = map["eeprom_map"];  // the inner map
    EXPECT_TRUE(client->call("write_eeprom", write).isNull());
    EXPECT_EQ(client->call("read_eeprom", p), map);
    EXPECT_TRUE(client->call("reset_eeprom_completely", p).isNull());
    EXPECT_EQ(client->call("read_eeprom", p), factory);
}

// Checks what a write may change and what it must leave alone, then sends maps with one fault
// each. The valid write in the middle comes first because its result is the baseline for the
// refused ones.
TEST_F(StandinMethodTable, OnboardPreferencesKeepTheServiceDescriptionsAndRefuseUnfitValues) {
    const Json::Value p = params({{kMachineName, kBench}});
    const Json::Value factory = client->call("read_eeprom", p);
    const Json::Value& entries = factory["eeprom_map"];
    // The scenario's map nests sections and has every type code.
    EXPECT_TRUE(entries["acceleration_settings"]["sub_map"]["advance"]["sub_map"].isObject());
    std::string codes;
    // Walks the nested sections and gathers the type codes into one string. It is a std::function
    // and not auto because the lambda calls itself through the captured name.
    std::function<void(const Json::Value&)> collect = [&](const Json::Value& map) {
        for (const Json::Value& entry : map) {
            if (entry.isMember("type")) codes += entry["type"].asString();
            if (entry.isMember("sub_map")) collect(entry["sub_map"]);
        }
    };
    collect(entries);
    for (char code : std::string("BbHhIiqfds")) {
        EXPECT_NE(codes.find(code), std::string::npos) << code;
    }

    // Values are taken, descriptions are not; 64-bit values come back whole.
    Json::Value written = entries;
    // This is 2^53 + 3, which a double cannot hold: it would come back as 9007199254740996.
    // Getting 995 at the end proves that the number stayed an integer all the way there and back.
    written["filament_lifetime"]["value"][0] = Json::Int64(9007199254740995);
    // A false description sent along with the value. The write still succeeds and the type read
    // back is "qq", so the server keeps its own description and takes just the value.
    written["filament_lifetime"]["type"] = "ss";
    Json::Value write = p;
    write[kEepromMap] = written;
    EXPECT_TRUE(client->call("write_eeprom", write).isNull());
    const Json::Value back = client->call("read_eeprom", p)["eeprom_map"]["filament_lifetime"];
    EXPECT_EQ(back["value"][0].asLargestInt(), 9007199254740995);
    EXPECT_EQ(back["type"].asString(), "qq");

    struct Case {
        const char* what;
        std::function<void(Json::Value&)> spoil;
    };
    // The numbers sit just past a limit or differ in kind alone. 128 is one more than a signed
    // byte holds, and 8.0 is refused although it is whole, because the field wants an integer and
    // not a real. The missing section shows that a write must carry the full map; it cannot be
    // used to update a part.
    const std::vector<Case> cases = {
        {"a byte out of range", [](Json::Value& m) { m["z_hold_offset"]["value"][0] = 128; }},
        {"a real in an integer field",
         [](Json::Value& m) { m["preheat_settings"]["sub_map"]["left_temp"]["value"][0] = 8.0; }},
        {"a number in a text field", [](Json::Value& m) { m["machine_name"]["value"][0] = 1; }},
        {"a value list too short", [](Json::Value& m) { m["home_positions"]["value"].resize(2); }},
        {"a fixed-point value out of range",
         [](Json::Value& m) { m["acceleration_settings"]["sub_map"]["jerk"]["value"][0] = 128.0; }},
        {"a missing section",
         [](Json::Value& m) { m["acceleration_settings"]["sub_map"].removeMember("advance"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the valid map, so each case has a single fault and an error cannot
        // stem from the case before.
        Json::Value spoilt = write;
        c.spoil(spoilt[kEepromMap]);
        const Json::Value reply = client->reply(client->request("write_eeprom", spoilt));
        EXPECT_EQ(reply["error"]["data"]["name"].asString(), "InvalidParamsError");
        // Nothing of a refused write is kept.
        EXPECT_EQ(client->call("read_eeprom", p)["eeprom_map"]["filament_lifetime"], back);
    }
}

// Reading, writing and resetting the preferences all need an idle machine. The test makes it busy
// in two ways, by its reported state and by a running job, and expects the same exception for
// both.
TEST(StandinMethodTableScenario, OnboardPreferencesOfMachinesNotReadyAreRefused) {
    Server server(Scenario::fromJson(parseJson(R"({"settings": {"job_step_ms": 60000}})")));
    server.start("tcp:127.0.0.1:0");
    RawClient client(server.port());
    const Json::Value p = params({{kMachineName, kBench}});
    Json::Value write = p;
    // Read while the machine is still idle. The write sent later is thus valid in itself, and its
    // refusal can only come from the machine's state.
    write[kEepromMap] = client.call("read_eeprom", p)["eeprom_map"];
    // Sends the three requests and returns the exception names in order, so one comparison covers
    // them and shows which of them differs.
    const auto refusals = [&] {
        std::vector<std::string> names;
        for (const Json::Value& call : {Json::Value("read_eeprom"), Json::Value("write_eeprom"),
                                        Json::Value("reset_eeprom_completely")}) {
            const std::string method = call.asString();
            const Json::Value reply =
                client.reply(client.request(method, method == "write_eeprom" ? write : p));
            names.push_back(reply["error"]["data"]["exception"]["name"].asString());
        }
        return names;
    };
    const std::vector<std::string> busy(3, "MachineStateException");
    // A machine in a state other than IDLE...
    server.changePrinter(kBench, parseJson(R"({"state": "BUSY"})"));
    EXPECT_EQ(refusals(), busy);
    // ...and one that moves.
    server.changePrinter(kBench, parseJson(R"({"state": "IDLE"})"));
    client.call("jog", full("jog"));
    EXPECT_EQ(refusals(), busy);
}

// A null map in the scenario leaves the machines without preferences. Reading them then gives a
// specific error and not an empty result.
TEST(StandinMethodTableScenario, MachinesWithoutAMapAreRefused) {
    Server server(Scenario::fromJson(parseJson(R"({"eeprom_map": null})")));
    server.start("tcp:127.0.0.1:0");
    RawClient client(server.port());
    const Json::Value reply =
        client.reply(client.request("read_eeprom", full("read_eeprom", {{kMachineName, kBench}})));
    EXPECT_EQ(reply["error"]["data"]["name"].asString(), "MissingEepromMapError");
}

// Follows a firmware file from download to upload, then tries each refusal, and last stops the
// server. The path returned by the download is used throughout, so the stop has to remain at the
// end.
TEST_F(StandinMethodTable, FirmwareIsDownloadedThenUploaded) {
    // The result is a path on the local disk. Server and test share one file system, so the test
    // can open the file directly.
    const std::string path =
        client
            ->call("downloadfirmware",
                   full("downloadfirmware", {{kMachineName, "corvela_2x"}, {kVersion, "7.6"}}))
            .asString();
    EXPECT_NE(readFile(path).find("7.6"), std::string::npos);
    EXPECT_TRUE(client
                    ->call("uploadfirmware",
                           full("uploadfirmware", {{kMachineName, kBench}, {kFirmwarePath, path}}))
                    .isNull());
    // The log keeps the bytes the file held when the upload arrived.
    const standin::RequestRecord upload = server->waitForRequest("uploadfirmware");
    // Stops the test before the value is read on the next line, since reading an empty optional is
    // undefined.
    ASSERT_TRUE(upload.file.has_value());
    EXPECT_EQ(*upload.file, readFile(path));
    EXPECT_EQ(upload.toJson()["file_size"].asUInt64(), readFile(path).size());
    // Only a request that hands over a file has one in its log record; a download produces its
    // file afterwards.
    EXPECT_FALSE(server->waitForRequest("downloadfirmware").file.has_value());

    struct Case {
        const char* method;
        Json::Value params;
        const char* error;
    };
    // Each row has one unknown thing and otherwise valid values: the missing file goes with a
    // known machine, and the unknown machine goes with the file that does exist. The error name
    // therefore tells which check refused it.
    const std::vector<Case> cases = {
        {"downloadfirmware",
         full("downloadfirmware",
              {{kMachineName, "corvela_2x"}, {kProductId, 2}, {kVersion, "9.9"}}),
         "UnknownFirmwareVersionError"},
        {"getmachineversions",
         full("getmachineversions", {{kMachineName, "toaster"}, {kProductId, 2}}),
         "UnknownMachineError"},
        {"uploadfirmware",
         full("uploadfirmware", {{kMachineName, kBench}, {kFirmwarePath, "/no/such.hex"}}),
         "FirmwareFileNotFoundError"},
        {"uploadfirmware",
         full("uploadfirmware", {{kMachineName, "Nobody"}, {kFirmwarePath, path}}),
         "UnknownMachineError"},
    };
    for (const auto& c : cases) {
        const Json::Value reply = client->reply(client->request(c.method, c.params));
        EXPECT_EQ(reply["error"]["data"]["name"].asString(), c.error) << c.method;
    }

    // Busy machines take no firmware: on a stand-in whose jog does not end
    // while the test runs.
    {
        Server slow(Scenario::fromJson(parseJson(R"({"settings": {"job_step_ms": 60000}})")));
        slow.start("tcp:127.0.0.1:0");
        RawClient other(slow.port());
        other.call("jog", full("jog"));
        const Json::Value busy = other.reply(
            other.request("uploadfirmware",
                          full("uploadfirmware", {{kMachineName, kBench}, {kFirmwarePath, path}})));
        EXPECT_EQ(busy["error"]["data"]["name"].asString(), "PrinterThreadNotIdleError");
    }

    // The downloads go with the stand-in.
    server->stop();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// Runs one scan with both lasers and reads the job's notifications to the end, collecting the
// names of the passes and counting the points.
TEST_F(StandinMethodTable, ScansReportBothPassesWithPoints) {
    const int cloud = client->call("point_cloud_create", params({})).asInt();
    const int job = client
                        ->call("scan", full("scan", {{kMachineName, kScanner},
                                                     {kPointCloudId, cloud},
                                                     {kStepsPerRotation, 4},
                                                     {kLaser, 3},
                                                     {kBoundingCylinderTop, 254.0},
                                                     {kBoundingCylinderBottom, 0.0},
                                                     {kBoundingCylinderRadius, 125.0}}))["id"]
                        .asInt();
    std::vector<std::string> passes;
    int points = 0;
    for (;;) {
        const Json::Value n = client->nextNotification("jobchanged")["params"];
        // No other job runs in this test, so a foreign id is an error. The assertion leaves the
        // test at once and thereby also ends a loop that might otherwise wait for the wrong job.
        ASSERT_EQ(n["id"].asInt(), job);
        if (n["state"].asString() == "STOPPED") {
            // The final record reports the end only; the points come with the progress records
            // before it.
            EXPECT_FALSE(n["progress"].isMember("points"));
            break;
        }
        // A name is added only when it differs from the last one, so right, right, left becomes
        // right, left. A pass that came back later would appear as a third entry and fail the
        // comparison below.
        if (passes.empty() || passes.back() != n["progress"]["name"].asString()) {
            passes.push_back(n["progress"]["name"].asString());
        }
        // A progress record without points yields null here, and looping over null runs zero
        // times, so such records need no special case.
        for (const auto& point : n["progress"]["points"]) {
            EXPECT_EQ(point.size(), 6u);
            ++points;
        }
    }
    // Laser value 3 is expected to give two passes, the right one first. A single pass or the
    // reverse order fails here.
    EXPECT_EQ(passes, (std::vector<std::string>{"right_scan", "left_scan"}));
    EXPECT_GT(points, 0);
}

// The port_name of a disconnect may hold either a port or a machine's name, and both forms are
// tried. Each removal is confirmed by its notification before the next step, so the messages of
// the two machines are not confused.
TEST_F(StandinMethodTable, DisconnectRemovesTheMachine) {
    // Named by its port.
    EXPECT_TRUE(client->call("disconnect", full("disconnect", {{kPortName, "COM3"}})).isNull());
    const Json::Value removed = client->nextNotification("printerremoved")["params"];
    EXPECT_EQ(removed["name"].asString(), kBench);
    EXPECT_EQ(removed["state"].asString(), "DISCONNECTED");
    // After the disconnect the name itself is unknown, so a request to the machine is refused as
    // if it had never existed.
    const Json::Value again =
        client->reply(client->request("home", full("home", {{kMachineName, kBench}})));
    EXPECT_EQ(again["error"]["data"]["name"].asString(), "UnknownMachineError");

    // Named by the machine itself, as the control panel does.
    client->call("connect", full("connect", {{kPortName, "COM4"}}));
    EXPECT_EQ(client->nextNotification("printeradded")["params"]["name"].asString(),
              "Spare Corvela 2");
    EXPECT_TRUE(
        client->call("disconnect", full("disconnect", {{kPortName, "Spare Corvela 2"}})).isNull());
    EXPECT_EQ(client->nextNotification("printerremoved")["params"]["name"].asString(),
              "Spare Corvela 2");

    // A value that matches neither a port nor a machine is reported as an unknown port.
    const Json::Value unknown =
        client->reply(client->request("disconnect", full("disconnect", {{kPortName, "COM77"}})));
    EXPECT_EQ(unknown["error"]["data"]["name"].asString(), "UnknownPortError");
}

}  // namespace
