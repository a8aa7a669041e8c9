// Every service method class and every further synchronous call of the
// client, against the stand-in: the wire method, the params it recorded, the
// result handed back, and the error a refusal gives.

#include <brindlex/brindlex.h>
#include <brindlex/json_rpc_exception.h>
#include <brindlex/method_params.h>

#include <brindlex/methods/calibratecamera.h>
#include <brindlex/methods/calibratelaser.h>
#include <brindlex/methods/calibrateturntable.h>
#include <brindlex/methods/capture_image_auto_exposure.h>
#include <brindlex/methods/captureimage.h>
#include <brindlex/methods/connect_to_port.h>
#include <brindlex/methods/create_calibrate_camera_job.h>
#include <brindlex/methods/create_calibrate_turntable_job.h>
#include <brindlex/methods/downloadfirmware.h>
#include <brindlex/methods/get_velmarine_version.h>
#include <brindlex/methods/getmachineversions.h>
#include <brindlex/methods/getuploadablemachines.h>
#include <brindlex/methods/loadcalibration.h>
#include <brindlex/methods/mesh_copy.h>
#include <brindlex/methods/mesh_create.h>
#include <brindlex/methods/mesh_cut_plane.h>
#include <brindlex/methods/mesh_destroy.h>
#include <brindlex/methods/mesh_load.h>
#include <brindlex/methods/mesh_place_on_platform.h>
#include <brindlex/methods/mesh_reconstruct_point_cloud.h>
#include <brindlex/methods/mesh_save.h>
#include <brindlex/methods/point_cloud_coarse_alignment.h>
#include <brindlex/methods/point_cloud_create.h>
#include <brindlex/methods/point_cloud_crop.h>
#include <brindlex/methods/point_cloud_destroy.h>
#include <brindlex/methods/point_cloud_fine_alignment.h>
#include <brindlex/methods/point_cloud_load_from_id.h>
#include <brindlex/methods/point_cloud_process.h>
#include <brindlex/methods/point_cloud_save.h>
#include <brindlex/methods/print.h>
#include <brindlex/methods/print_to_file.h>
#include <brindlex/methods/read_user_calibration_from_eeprom.h>
#include <brindlex/methods/savecalibration.h>
#include <brindlex/methods/scan.h>
#include <brindlex/methods/slice.h>
#include <brindlex/methods/uploadfirmware.h>
#include <brindlex/methods/velmarine_camera_device_path.h>
#include <brindlex/methods/velmarine_invalidate_user_calibration.h>
#include <brindlex/methods/velmarine_load_name.h>
#include <brindlex/methods/velmarine_save_name.h>
#include <brindlex/methods/velmarine_set_enabled_lasers.h>
#include <brindlex/methods/write_user_calibration_to_eeprom.h>

#include <standin/server.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <testsupport/json.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

namespace {

using testsupport::parseJson;

using namespace brindlex;
namespace vm = brindlex::velmarine;

// The machine used in the calls and the fragment of expected JSON below must name the same key,
// since one is sent and the other is compared with what arrives.
const MachineName kMachine("Corvela2:COM3");
// A bare member without braces, so that a case can append further members before the test wraps
// the text in an object.
const char* const kMachineJson = R"("machine_name": "Corvela2:COM3")";

// The reply an asynchronous method received.
struct Reply {
    bool success = false;
    // On success this is the result alone. On failure it is the complete error message, so the
    // service's details sit under its "error" member.
    Json::Value value;
};

// Lets a test hold recorders of different method classes through one pointer type. The virtual
// destructor is needed because they are deleted through this base.
class Pending {
public:
    virtual ~Pending() = default;
    virtual Reply wait() = 0;
};

// A method object that keeps the reply it gets for the test to collect.
template <typename M>
class Recorder : public M, public Pending {
public:
    // Done in this destructor because the mutex, the condition variable and the overrides below
    // are gone by the time the base class destructor runs. A reply reaching the object then would
    // have nowhere to go.
    ~Recorder() override { this->detachReplies(); }

    // Results and errors take the same path into the record; only the flag tells them apart.
    void handleResponse(const Json::Value& result) override { store(true, result); }
    void handleErrorResponse(const Json::Value& message) override { store(false, message); }

    // Blocks until a reply has been stored and hands back a copy of it. If none comes within the
    // generous limit it throws with the name of the method, so that a test fails with a reason and
    // does not hang.
    Reply wait() override {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate handles both a spurious wake-up and a reply that was stored before this
        // call began.
        if (!changed_.wait_for(lock, testsupport::kGenerousTimeout, [this] { return done_; })) {
            throw std::runtime_error("no reply for " + this->methodName());
        }
        // Clears the mark so the same object can be invoked again and waited for a second time;
        // otherwise the next wait would return the old reply at once.
        done_ = false;
        return reply_;
    }

private:
    // There is room for one reply: a second one stored before wait collects the first replaces it.
    // The value and the mark change under one lock, so wait cannot see one without the other.
    void store(bool success, const Json::Value& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = Reply{success, value};
        done_ = true;
        changed_.notify_all();
    }

    // Guards reply_ and done_.
    std::mutex mutex_;
    std::condition_variable changed_;
    Reply reply_;
    bool done_ = false;
};

// Starts the call for one method class and returns without waiting. The caller must keep the
// returned object until it has collected the reply, because destroying the recorder detaches it.
template <typename M, typename... Args>
std::unique_ptr<Pending> send(JsonRpc& rpc, const Args&... args) {
    auto method = std::make_unique<Recorder<M>>();
    method->invoke(rpc, args...);
    return method;
}

// Used both for the requests and for the expected settings. The height of 0.25 has an exact binary
// form, and BOTH is the choice that goes over the wire as "0, 1".
SlicerConfiguration dualConfiguration() {
    SlicerConfiguration configuration;
    configuration.setExtruder(SlicerConfiguration::BOTH);
    configuration.setLayerHeight(0.25);
    return configuration;
}

// The members every print, print-to-file and slice request carries.
std::string jobMembers() {
    // The expected settings come from the same toJson as the real ones, so the job cases prove
    // that the settings arrive unchanged, not that each setting is right.
    Json::Value settings = dualConfiguration().toJson();
    // The input file, the materials and has_start_end = true are fixed here, so a case that uses
    // this text must pass exactly those arguments.
    return std::string(kMachineJson) +
           R"(, "gcode_processor_names": null, "input_file": "/in/cube.zaziv",
              "material_name": ["pla", "abs"], "slicer_name": "tessaloom", "has_start_end": true,
              "slicer_settings": )" +
           settings.toStyledString();
}

class ServiceCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brindlex::initialize();
        client.connectToDaemon(*standin.clientAddress());
        // Connecting makes the client send requests of its own. Waiting for this one keeps it from
        // turning up later in a list that a test has cleared, such as the one that must be empty
        // after refused arguments.
        server.waitForRequest("getjobs");
    }
    void TearDown() override { client.shutdown(); }

    // The params of the latest request for the method, as the service read them.
    Json::Value recordedParams(const std::string& method) {
        // Waits if the request has not arrived yet, so it can be used directly after a call.
        return server.waitForRequest(method).params;
    }

    // The keys must be exactly those of the shared table.
    void expectTableKeys(const std::string& method, const Json::Value& params) {
        // Compares against the table of method params in both directions: a key that is missing
        // and a key too many each fail. The check looks at names only, not at values.
        const MethodParams* entry = findMethodParams(method.c_str());
        // An ASSERT in a helper leaves only the helper. That is enough to avoid using the null
        // entry, but the calling test carries on.
        ASSERT_NE(entry, nullptr) << method;
        std::set<std::string> expected;
        for (std::size_t i = 0; i < entry->keyCount(); ++i) expected.insert(entry->keys[i]);
        const std::vector<std::string> names = params.getMemberNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected) << method;
    }

    // The order of these members matters: server refers into standin, and because members are
    // destroyed in reverse, the client goes before the service it talks to.
    testsupport::Standin standin;
    standin::Server& server = standin.server();
    Brindlex client;
};

// Runs each method class twice, once against a canned result and once against a refusal, then
// checks that no method of the table has been left out. A new asynchronous method needs a row in
// the table of cases below.
TEST_F(ServiceCallsTest, EveryMethodClassSendsItsParamsAndGetsItsReply) {
    using Send = std::function<std::unique_ptr<Pending>(JsonRpc&)>;
    struct Case {
        const char* wire;
        // Starts the call and returns its recorder. The loop calls it twice for each case, so it
        // must not use up what it captured.
        Send send;
        std::string params;  // the members of the expected params object
    };

    // These parameter sets have many members, so they are filled by name and not passed in order.
    // Fractions such as 0.5, 0.25 and 0.875 are exact in binary, so the floats compare equal to
    // the numbers written in the expected JSON.
    methods::scan::Parameters scan;
    scan.machineName = kMachine;
    scan.pointCloud = vm::PointCloudID(4);
    scan.stepsPerRotation = StepsPerRotation(800);
    scan.exposure = Exposure(0.5f);
    scan.intensityThreshold = IntensityThreshold(130);
    scan.laserlinePeak = LaserlinePeak(1);
    // Travels as 3, which is the right laser (1) and the left laser (2) combined, as the
    // single-laser cases below show.
    scan.laser = vm::BOTH_LASERS;
    scan.boundingCylinderTop = BoundingCylinderTop(254.0f);
    scan.boundingCylinderBottom = BoundingCylinderBottom(0.0f);
    scan.boundingCylinderRadius = BoundingCylinderRadius(125.0f);
    scan.archiveImages = ArchiveImages(1);
    scan.archivePointClouds = ArchivePointClouds(0);
    scan.archivePath = ArchivePath("/tmp/archive");

    methods::point_cloud_process::Parameters process;
    process.pointCloud = vm::PointCloudID(4);
    process.gridSize = GridSize(0.5f);
    process.nearestNeighbors = NearestNeighbors(20);
    process.adaptiveSigma = AdaptiveSigma(2.0f);
    process.smoothingNearestNeighbors = SmoothingNearestNeighbors(20);
    // Zero is a real setting and has to be sent as 0, not left out; the key check would notice its
    // absence.
    process.smoothingIterations = SmoothingIterations(0);
    process.fixedCutoffPercent = FixedCutoffPercent(0.25f);
    process.removeOutliers = RemoveOutliers(1);

    methods::point_cloud_fine_alignment::Parameters fine;
    fine.pointCloud = vm::PointCloudID(4);
    fine.sampleRate = SampleRate(0.25f);
    fine.maxSamples = MaxSamples(100000);
    fine.inlierRatio = InlierRatio(0.875f);
    fine.maxIterations = MaxIterations(200);

    methods::point_cloud_coarse_alignment::Parameters coarse;  // an invalid cloud goes as null

    methods::mesh_reconstruct_point_cloud::Parameters reconstruct;
    // The mesh and the point cloud get different numbers, so that swapping the two ids in the
    // request would be noticed.
    reconstruct.mesh = vm::MeshID(9);
    reconstruct.pointCloud = vm::PointCloudID(4);
    reconstruct.minOctreeDepth = MinOctreeDepth(5);
    reconstruct.maxOctreeDepth = MaxOctreeDepth(9);
    reconstruct.solverDivide = SolverDivide(9);
    reconstruct.isoDivide = IsoDivide(9);
    reconstruct.minSamples = MinSamples(1.0f);
    reconstruct.scale = Scale(1.25f);
    reconstruct.makeManifold = MakeManifold(1);

    // The first triple is a point on the plane and the second its normal, sent under those two
    // names.
    const Plane3f plane{{0, 0, 10}, {0, 0, 1}};
    const std::vector<std::string> materials{"pla", "abs"};
    const SlicerConfiguration configuration = dualConfiguration();
    // Made a std::string because the cases append to it with +, which two character pointers would
    // not allow.
    const std::string m = kMachineJson;

    // Each row ties together a wire name, the class that should use it and the params it should
    // send. The lambdas that capture by reference use the locals above, so the rows are valid only
    // within this test.
    const Case cases[] = {
        {"scan", [&](JsonRpc& r) { return send<methods::scan>(r, scan); },
         m + R"(, "point_cloud_id": 4, "steps_per_rotation": 800, "exposure": 0.5,
                "intensity_threshold": 130, "laserline_peak": 1, "laser": 3,
                "bounding_cylinder_top": 254, "bounding_cylinder_bottom": 0,
                "bounding_cylinder_radius": 125, "archive_images": 1, "archive_point_clouds": 0,
                "archive_path": "/tmp/archive")"},
        {"create_calibrate_camera_job",
         [](JsonRpc& r) {
             // An empty archive path is still sent, as an empty string, so the service sees the
             // same set of keys whether or not there is a path.
             return send<methods::create_calibrate_camera_job>(r, kMachine, ArchiveImages(0),
                                                               ArchivePath(""));
         },
         m + R"(, "archive_images": 0, "archive_path": "")"},
        {"create_calibrate_turntable_job",
         [](JsonRpc& r) {
             // The counterpart with archiving on and a real path, to show that both values follow
             // the arguments.
             return send<methods::create_calibrate_turntable_job>(r, kMachine, ArchiveImages(1),
                                                                  ArchivePath("/a"));
         },
         m + R"(, "archive_images": 1, "archive_path": "/a")"},
        {"point_cloud_create", [](JsonRpc& r) { return send<methods::point_cloud_create>(r); }, ""},
        {"mesh_create", [](JsonRpc& r) { return send<methods::mesh_create>(r); }, ""},
        {"connect_to_port",
         [](JsonRpc& r) { return send<methods::connect_to_port>(r, std::string("COM3"), true); },
         R"("port_name": "COM3", "persistent": true)"},
        {"velmarine_camera_device_path",
         [](JsonRpc& r) { return send<methods::velmarine_camera_device_path>(r, kMachine); }, m},
        {"velmarine_load_name",
         [](JsonRpc& r) { return send<methods::velmarine_load_name>(r, kMachine); }, m},
        {"get_velmarine_version",
         [](JsonRpc& r) { return send<methods::get_velmarine_version>(r, kMachine); }, m},
        {"velmarine_save_name",
         [](JsonRpc& r) {
             // A name with a character outside ASCII, which must reach the service unchanged.
             return send<methods::velmarine_save_name>(r, kMachine, std::string("Bench ü"));
         },
         m + R"(, "name": "Bench ü")"},
        {"velmarine_set_enabled_lasers",
         [](JsonRpc& r) {
             return send<methods::velmarine_set_enabled_lasers>(r, kMachine, vm::LEFT_LASER);
         },
         m + R"(, "laser": 2)"},
        {"uploadfirmware",
         [](JsonRpc& r) {
             return send<methods::uploadfirmware>(r, kMachine, std::string("/fw/7.5.hex"));
         },
         m + R"(, "firmware_path": "/fw/7.5.hex")"},
        {"velmarine_invalidate_user_calibration",
         [](JsonRpc& r) {
             return send<methods::velmarine_invalidate_user_calibration>(r, kMachine);
         },
         m},
        {"read_user_calibration_from_eeprom",
         [](JsonRpc& r) { return send<methods::read_user_calibration_from_eeprom>(r, kMachine); },
         m},
        {"write_user_calibration_to_eeprom",
         [](JsonRpc& r) { return send<methods::write_user_calibration_to_eeprom>(r, kMachine); },
         m},
        {"captureimage",
         [](JsonRpc& r) {
             // An exposure of 0 is sent as a number like any other and must not be taken for a
             // missing value.
             return send<methods::captureimage>(r, kMachine, Exposure(0.0f), vm::RIGHT_LASER,
                                                OutputPath("/t/right.png"));
         },
         m + R"(, "exposure": 0, "laser": 1, "output_path": "/t/right.png")"},
        {"capture_image_auto_exposure",
         [](JsonRpc& r) {
             return send<methods::capture_image_auto_exposure>(r, kMachine,
                                                               OutputPath("/t/no_lasers.png"));
         },
         m + R"(, "output_path": "/t/no_lasers.png")"},
        {"calibratecamera",
         [](JsonRpc& r) {
             // Several paths go as one JSON array in the order given.
             return send<methods::calibratecamera>(r, kMachine,
                                                   std::vector<std::string>{"/a.png", "/b.png"});
         },
         m + R"(, "input_paths": ["/a.png", "/b.png"])"},
        {"calibratelaser",
         [](JsonRpc& r) {
             // Both lists have the same type, so the compiler would not notice an exchange. The
             // distinct paths make it visible in the recorded params.
             return send<methods::calibratelaser>(
                 r, kMachine, std::vector<std::string>{"/no_lasers.png"},
                 std::vector<std::string>{"/left.png"}, vm::LEFT_LASER);
         },
         m + R"(, "background_paths": ["/no_lasers.png"], "laser_paths": ["/left.png"],
                "laser": 2)"},
        {"calibrateturntable",
         [](JsonRpc& r) {
             // An empty list must arrive as [] and not as null or a missing member.
             return send<methods::calibrateturntable>(r, kMachine, std::vector<std::string>{});
         },
         m + R"(, "input_paths": [])"},
        {"loadcalibration",
         [](JsonRpc& r) {
             return send<methods::loadcalibration>(r, kMachine, InputPath("/cal.json"));
         },
         m + R"(, "input_path": "/cal.json")"},
        {"savecalibration",
         [](JsonRpc& r) {
             return send<methods::savecalibration>(r, kMachine, OutputPath("/cal.json"));
         },
         m + R"(, "output_path": "/cal.json")"},
        {"point_cloud_load_from_id",
         [](JsonRpc& r) {
             // Source and destination are pairs of the same types. The ids 4 and 5 and the sides 1
             // and 0 differ, so a mix-up in any of them changes the params.
             return send<methods::point_cloud_load_from_id>(r, vm::PointCloudID(4), Side(1),
                                                            vm::PointCloudID(5), Side(0));
         },
         R"("point_cloud_id": 4, "side": 1, "destination_point_cloud_id": 5,
            "destination_side": 0)"},
        {"point_cloud_process",
         [&](JsonRpc& r) { return send<methods::point_cloud_process>(r, process); },
         R"("point_cloud_id": 4, "grid_size": 0.5, "nearest_neighbors": 20,
            "adaptive_sigma": 2, "smoothing_nearest_neighbors": 20, "smoothing_iterations": 0,
            "fixed_cutoff_percent": 0.25, "remove_outliers": 1)"},
        {"point_cloud_fine_alignment",
         [&](JsonRpc& r) { return send<methods::point_cloud_fine_alignment>(r, fine); },
         R"("point_cloud_id": 4, "sample_rate": 0.25, "max_samples": 100000,
            "inlier_ratio": 0.875, "max_iterations": 200)"},
        {"point_cloud_coarse_alignment",
         [&](JsonRpc& r) { return send<methods::point_cloud_coarse_alignment>(r, coarse); },
         R"("point_cloud_id": null)"},
        {"point_cloud_crop",
         [](JsonRpc& r) {
             // Top, bottom and radius each have their own value, which ties every number to its
             // key.
             return send<methods::point_cloud_crop>(
                 r, vm::PointCloudID(4), Side(0), BoundingCylinderTop(100.5f),
                 BoundingCylinderBottom(2.0f), BoundingCylinderRadius(60.25f));
         },
         R"("point_cloud_id": 4, "side": 0, "bounding_cylinder_top": 100.5,
            "bounding_cylinder_bottom": 2, "bounding_cylinder_radius": 60.25)"},
        {"point_cloud_save",
         [](JsonRpc& r) {
             return send<methods::point_cloud_save>(r, vm::PointCloudID(4),
                                                    OutputPath("/scan.xyz"));
         },
         R"("point_cloud_id": 4, "output_path": "/scan.xyz")"},
        {"point_cloud_destroy",
         [](JsonRpc& r) { return send<methods::point_cloud_destroy>(r, vm::PointCloudID(4)); },
         R"("point_cloud_id": 4)"},
        {"mesh_reconstruct_point_cloud",
         [&](JsonRpc& r) { return send<methods::mesh_reconstruct_point_cloud>(r, reconstruct); },
         R"("mesh_id": 9, "point_cloud_id": 4, "min_octree_depth": 5, "max_octree_depth": 9,
            "solver_divide": 9, "iso_divide": 9, "min_samples": 1, "scale": 1.25,
            "make_manifold": 1)"},
        {"mesh_copy",
         [](JsonRpc& r) { return send<methods::mesh_copy>(r, vm::MeshID(9), vm::MeshID(10)); },
         R"("mesh_id": 9, "destination_mesh_id": 10)"},
        {"mesh_cut_plane",
         [&](JsonRpc& r) { return send<methods::mesh_cut_plane>(r, vm::MeshID(9), plane); },
         R"("mesh_id": 9, "plane": {"point": [0, 0, 10], "normal": [0, 0, 1]})"},
        {"mesh_load",
         [](JsonRpc& r) {
             return send<methods::mesh_load>(r, vm::MeshID(9), InputPath("/in.stl"));
         },
         R"("mesh_id": 9, "input_path": "/in.stl")"},
        {"mesh_place_on_platform",
         [](JsonRpc& r) { return send<methods::mesh_place_on_platform>(r, vm::MeshID(9)); },
         R"("mesh_id": 9)"},
        {"mesh_save",
         [](JsonRpc& r) {
             return send<methods::mesh_save>(r, vm::MeshID(9), OutputPath("/out.stl"));
         },
         R"("mesh_id": 9, "output_path": "/out.stl")"},
        {"mesh_destroy", [](JsonRpc& r) { return send<methods::mesh_destroy>(r, vm::MeshID(9)); },
         R"("mesh_id": 9)"},
        {"getmachineversions",
         [](JsonRpc& r) {
             // The machine name here is the plain identifier "Corvela2", not the key
             // "Corvela2:COM3" that names one attached printer in the other cases.
             return send<methods::getmachineversions>(r, std::string("Corvela2"), 46084);
         },
         R"("machine_name": "Corvela2", "product_id": 46084)"},
        {"getuploadablemachines",
         [](JsonRpc& r) { return send<methods::getuploadablemachines>(r); }, ""},
        {"downloadfirmware",
         [](JsonRpc& r) {
             // Only the number of the version is sent. The description "Latest" must not appear in
             // the params.
             return send<methods::downloadfirmware>(r, std::string("Corvela2"), 46084,
                                                    FirmwareVersion("7.5", "Latest"));
         },
         R"("machine_name": "Corvela2", "product_id": 46084, "version": "7.5")"},
        {"print",
         [&](JsonRpc& r) {
             // Printing adds nothing to the shared job members, so these alone are the full
             // expectation.
             return send<methods::print>(r, kMachine, std::string("/in/cube.zaziv"), configuration,
                                         materials, true);
         },
         jobMembers()},
        {"print_to_file",
         [&](JsonRpc& r) {
             // Adds an output file and a file type to the shared job members; the type comes last
             // in the call, after the has_start_end flag.
             return send<methods::print_to_file>(r, kMachine, std::string("/in/cube.zaziv"),
                                                 std::string("/out/cube.x3g"), configuration,
                                                 materials, true, std::string("x3g"));
         },
         jobMembers() + R"(, "output_file": "/out/cube.x3g", "file_type": "x3g")"},
        {"slice",
         [&](JsonRpc& r) {
             // Like print_to_file but without a file type, which must not be sent here.
             return send<methods::slice>(r, kMachine, std::string("/in/cube.zaziv"),
                                         std::string("/out/cube.gcode"), configuration, materials,
                                         true);
         },
         jobMembers() + R"(, "output_file": "/out/cube.gcode")"},
    };

    // Collects the wire names that have been run, for the check against the table at the end.
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        covered.insert(c.wire);
        Json::Value canned(Json::objectValue);
        // The canned result names its own method, so a reply that belongs to another case would
        // not compare equal.
        canned["answer_of"] = c.wire;
        standin::Answer answer;
        answer.kind = standin::Answer::Kind::Result;
        answer.result = canned;
        server.setAnswer(c.wire, answer);
        // Emptied before each call so that the params read below can only come from this case.
        server.clearRequests();

        std::unique_ptr<Pending> pending = c.send(client.jsonRpc());
        const Reply reply = pending->wait();
        EXPECT_TRUE(reply.success);
        EXPECT_EQ(reply.value, canned);
        const Json::Value params = recordedParams(c.wire);
        // Compares values with the text written in the case, while the next check compares the key
        // names with the shared table. Together they keep the client, the table and this test in
        // step.
        EXPECT_JSON_EQ(params, parseJson("{" + c.params + "}"));
        expectTableKeys(c.wire, params);

        // Replaces the canned result for the same method, so the second run of the same call must
        // end in an error.
        server.refuse(c.wire, "RefusedByTestError", "not now");
        // The new recorder is created before the assignment destroys the first one, whose reply
        // has already been collected.
        pending = c.send(client.jsonRpc());
        const Reply refused = pending->wait();
        EXPECT_FALSE(refused.success);
        // The recorder keeps the complete error message, so the path starts at "error". The
        // exception caught in the synchronous tests starts one level further in.
        EXPECT_EQ(refused.value["error"]["data"]["exception"]["name"].asString(),
                  "RefusedByTestError");
    }
    server.clearAnswers();

    // Every asynchronous method of the table is covered above.
    for (const MethodParams& entry : kMethodParams) {
        // Walks the table itself and not the cases, so an entry added there without a case fails
        // here.
        const std::string wire = entry.method;
        // Methods without a case above, as the client calls them synchronously. Each of them has a
        // case in the test that follows, so a name added to this list needs one there.
        const bool synchronousOnly =
            wire == "home" || wire == "quor_calibration" || wire == "set_toolhead_temperature" ||
            wire == "jog" || wire == "disconnect" || wire == "read_eeprom" ||
            wire == "write_eeprom" || wire == "reset_eeprom_completely" ||
            wire == "tessaloom_config_version_check" || wire == "upgrade_tessaloom_config";
        EXPECT_TRUE(synchronousOnly || covered.count(wire)) << "not tested: " << wire;
    }
}

// The synchronous calls: canned result in, parsed result out.
TEST_F(ServiceCallsTest, SynchronousCallsSendTheirParamsAndReadTheirResult) {
    struct Case {
        const char* wire;
        const char* result;                          // the canned result
        std::function<std::string(Brindlex&)> call;  // the parsed result as text
        std::string params;                          // members of the params object
        std::string parsed;
    };
    // The loop runs to the end, so the last printer that can print is used. Archetype printers are
    // passed over, because they cannot print.
    Printer* printer = nullptr;
    for (Printer* p : client.printers()) {
        if (p->canPrint()) printer = p;
    }
    ASSERT_NE(printer, nullptr);
    const std::string key = printer->key().name();
    const std::string m = std::string(R"("machine_name": ")") + key + "\"";
    const MachineName machine(key);
    const std::vector<std::string> materials{"pla", "abs"};
    // The smallest useful document: one entry "T" of type B holding the value 2. The same content
    // serves as the result of the read case and the params of the write case.
    const Json::Value map =
        parseJson(R"({"eeprom_map": {"T": {"offset": 0, "type": "B", "value": [2]}}})");

    // Calls that return nothing report "done", so one comparison of texts serves for every row. An
    // empty params text means that just the key names are checked in the loop.
    const Case cases[] = {
        {"home", "null",
         [&](Brindlex& c) {
             c.home(machine);
             return std::string("done");
         },
         m, "done"},
        {"quor_calibration", "null",
         [&](Brindlex& c) {
             c.quorCalibration(machine);
             return std::string("done");
         },
         m, "done"},
        {"set_toolhead_temperature", "null",
         [&](Brindlex& c) {
             // Toolhead first, then temperature; both are ints, and the different values 1 and 220
             // show that they reach the right keys.
             c.setToolheadTemperature(machine, 1, 220);
             return std::string("done");
         },
         m + R"(, "toolhead": 1, "temperature": 220)", "done"},
        {"jog", R"({"id": 12})",
         [&](Brindlex& c) { return std::to_string(c.jog(machine, 0, 2000, 1000000000)); },
         m + R"(, "axis": 0, "amount": 2000, "feedrate": 1000000000)", "12"},
        {"disconnect", "null",
         [&](Brindlex& c) {
             c.disconnectFromPort("COM3");
             return std::string("done");
         },
         R"("port_name": "COM3")", "done"},
        {"read_eeprom", R"({"eeprom_map": {"T": {"offset": 0, "type": "B", "value": [2]}}})",
         [&](Brindlex& c) { return std::to_string(c.readEeprom(printer).getInt("T")->at(0)); }, m,
         "2"},
        {"write_eeprom", "null",
         [&](Brindlex& c) {
             // The map object wraps the whole document, including its outer "eeprom_map" member.
             // The request must carry that member once and not nest it inside another.
             c.writeEeprom(printer, EepromMap(map));
             return std::string("done");
         },
         m + R"(, "eeprom_map": {"T": {"offset": 0, "type": "B", "value": [2]}})", "done"},
        {"reset_eeprom_completely", "null",
         [&](Brindlex& c) {
             c.resetEepromCompletely(machine);
             return std::string("done");
         },
         m, "done"},
        {"getuploadablemachines", R"(["Corvela2", "Corvela2X"])",
         [&](Brindlex& c) { return testsupport::compactJson(c.getUploadableMachines()); }, "",
         "[\"Corvela2\",\"Corvela2X\"]"},
        {"getmachineversions",
         R"([["7.10", "Newest."], ["6.9", "Old."], ["7.2", "Fixes."], [7, 2], "7.3"])",
         [&](Brindlex& c) {
             // Joins the versions in the order the client returns them. They are sorted by number,
             // so 7.10 follows 7.2, where sorting by text would put it first. The entries [7, 2]
             // and "7.3" do not have the form of a text pair and are skipped without an error.
             std::string text;
             for (const FirmwareVersion& v : c.getMachineVersions("Corvela2", 46084)) {
                 text += v.str() + "=" + v.description() + " ";
             }
             return text;
         },
         R"("machine_name": "Corvela2", "product_id": 46084)", "6.9=Old. 7.2=Fixes. 7.10=Newest. "},
        {"downloadfirmware", R"("/tmp/fw/Corvela2-7.5.hex")",
         [&](Brindlex& c) { return c.downloadFirmware("Corvela2", 46084, FirmwareVersion("7.5")); },
         R"("machine_name": "Corvela2", "product_id": 46084, "version": "7.5")",
         "/tmp/fw/Corvela2-7.5.hex"},
        {"uploadfirmware", "null",
         [&](Brindlex& c) {
             c.uploadFirmware(machine, "/tmp/fw/Corvela2-7.5.hex");
             return std::string("done");
         },
         m + R"(, "firmware_path": "/tmp/fw/Corvela2-7.5.hex")", "done"},
        {"print_to_file", R"({"id": 31})",
         [&](Brindlex& c) {
             // The params are left empty in this row because the complete comparison for
             // print_to_file follows after the loop.
             return std::to_string(c.printToFile(machine, "/in/cube.zaziv", "/out/cube.s3g",
                                                 dualConfiguration(), materials, true, "s3g"));
         },
         "", "31"},
        {"slice", R"({"id": 32})",
         [&](Brindlex& c) {
             // Passes false for the last flag, and again relies on the key check alone.
             return std::to_string(c.slice(machine, "/in/cube.zaziv", "/out/cube.gcode",
                                           dualConfiguration(), materials, false));
         },
         "", "32"},
        {"tessaloom_config_version_check", "1",
         [&](Brindlex& c) {
             // The document given by the caller is sent as it is under "config", and the number in
             // the reply is handed back as the result.
             return std::to_string(c.tessaloomConfigVersionCheck(parseJson(R"({"version": 2})")));
         },
         R"("config": {"version": 2})", "1"},
        {"upgrade_tessaloom_config", R"({"version": 2, "layer": 3})",
         [&](Brindlex& c) {
             // The compact text lists members in name order, which is why "layer" comes before
             // "version" although the canned result has them the other way round.
             return testsupport::compactJson(
                 c.upgradeTessaloomConfig(parseJson(R"({"version": 1, "layer": 3})")));
         },
         R"("config": {"version": 1, "layer": 3})", "{\"layer\":3,\"version\":2}"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        standin::Answer answer;
        answer.kind = standin::Answer::Kind::Result;
        answer.result = parseJson(c.result);
        server.setAnswer(c.wire, answer);
        server.clearRequests();

        // The call returns only after its reply has been read, so the request is already on record
        // when the params are fetched next.
        EXPECT_EQ(c.call(client), c.parsed);
        const Json::Value params = recordedParams(c.wire);
        // The names are checked even where the values are not, because the key check below is
        // outside this condition.
        if (!c.params.empty()) {
            EXPECT_JSON_EQ(params, parseJson("{" + c.params + "}"));
        }
        expectTableKeys(c.wire, params);

        server.refuse(c.wire, "PrinterThreadNotIdleError", "busy");
        try {
            // The result is dropped on purpose: the refusal has to surface as an exception, and
            // getting past this line is the failure.
            c.call(client);
            ADD_FAILURE() << "refused call succeeded";
        } catch (const JsonRpcException& e) {
            // The exception exposes the data part of the error directly, so the path begins at
            // "exception". It also remembers which wire method was refused.
            EXPECT_EQ(e.data()["exception"]["name"].asString(), "PrinterThreadNotIdleError");
            EXPECT_EQ(e.methodName(), c.wire);
        }
    }

    // The job calls send the same params as their method classes.
    standin::Answer answer;
    // The loop left print_to_file set to refuse, so it needs a new answer before it can be called
    // again.
    answer.kind = standin::Answer::Kind::Result;
    answer.result = parseJson(R"({"id": 33})");
    server.setAnswer("print_to_file", answer);
    EXPECT_EQ(client.printToFile(machine, "/in/cube.zaziv", "/out/cube.s3g", dualConfiguration(),
                                 materials, true, "s3g"),
              33);
    const Json::Value toFile = server.waitForRequest("print_to_file").params;
    // The expected object is built by the method class itself from the same arguments, so a
    // difference between the synchronous and the asynchronous route would show here.
    EXPECT_JSON_EQ(toFile,
                   methods::print_to_file::params(machine, "/in/cube.zaziv", "/out/cube.s3g",
                                                  dualConfiguration(), materials, true, "s3g"));
    // Choosing both extruders is written as this text and not as a list or a number.
    EXPECT_EQ(toFile["slicer_settings"]["extruder"].asString(), "0, 1");
}

// In each case the service answers with success but the result has the wrong form. The client must
// raise a runtime_error and not hand back a default value.
TEST_F(ServiceCallsTest, MalformedResultsRaise) {
    // Any printer will do, since the answers are canned, but the list must not be empty.
    Printer* printer = client.printers().front();
    struct Case {
        const char* wire;
        const char* result;
        std::function<void(Brindlex&)> call;
    };
    const MachineName machine("m");
    // The rows cover a missing id, an id given as text, a missing map and a container of the wrong
    // kind. A version check result of 3 has the right type and is still refused, so its value is
    // checked as well as its type.
    const Case cases[] = {
        {"jog", R"({"job": 12})", [&](Brindlex& c) { c.jog(machine, 0, 1, 1); }},
        {"jog", R"({"id": "12"})", [&](Brindlex& c) { c.jog(machine, 0, 1, 1); }},
        {"slice", "12",
         [&](Brindlex& c) { c.slice(machine, "/i", "/o", SlicerConfiguration(), {}, false); }},
        {"read_eeprom", R"({"map": {}})", [&](Brindlex& c) { c.readEeprom(printer); }},
        {"read_eeprom", "[]", [&](Brindlex& c) { c.readEeprom(printer); }},
        {"getuploadablemachines", R"({"0": "Corvela2"})",
         [&](Brindlex& c) { c.getUploadableMachines(); }},
        {"getmachineversions", R"({"7.5": "x"})",
         [&](Brindlex& c) { c.getMachineVersions("Corvela2", 1); }},
        {"downloadfirmware", "5",
         [&](Brindlex& c) { c.downloadFirmware("Corvela2", 1, FirmwareVersion(7, 5)); }},
        {"tessaloom_config_version_check", "3",
         [&](Brindlex& c) { c.tessaloomConfigVersionCheck(Json::Value()); }},
        {"tessaloom_config_version_check", "\"1\"",
         [&](Brindlex& c) { c.tessaloomConfigVersionCheck(Json::Value()); }},
        {"upgrade_tessaloom_config", "null",
         [&](Brindlex& c) { c.upgradeTessaloomConfig(Json::Value()); }},
    };
    for (const Case& c : cases) {
        standin::Answer answer;
        answer.kind = standin::Answer::Kind::Result;
        answer.result = parseJson(c.result);
        server.setAnswer(c.wire, answer);
        // Nothing is cleared between the rows; setting the answer again replaces the previous one
        // for the same method.
        EXPECT_THROW(c.call(client), std::runtime_error) << c.wire << " -> " << c.result;
    }

    // Nothing is sent for a missing printer or a document without a map.
    server.clearRequests();
    // Bad arguments raise invalid_argument, which is not a kind of runtime_error, so a caller can
    // tell its own mistake from a bad reply.
    EXPECT_THROW(client.readEeprom(nullptr), std::invalid_argument);
    // The map is usable here, so only the missing printer can cause the exception; the next call
    // does the opposite.
    EXPECT_THROW(client.writeEeprom(nullptr, EepromMap(parseJson(R"({"eeprom_map": {}})"))),
                 std::invalid_argument);
    EXPECT_THROW(client.writeEeprom(printer, EepromMap(parseJson("{}"))), std::invalid_argument);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServiceCallsTest, ASynchronousCallGivesUpAfterTheReplyTimeout) {
    standin::Answer silent;
    // With this kind of answer the service takes the request and never replies, which leaves the
    // time limit as the only way out of the call.
    silent.kind = standin::Answer::Kind::Silent;
    server.setAnswer("canceljob", silent);
    // A short limit keeps the test quick. The number also appears in the message checked below, so
    // both must be changed together.
    client.jsonRpc().setReplyTimeout(std::chrono::milliseconds(200));
    try {
        client.cancelJob(4);
        ADD_FAILURE() << "cancelJob returned without a reply";
    } catch (const std::runtime_error& e) {
        // The text names the wire method, canceljob, and the limit in milliseconds, which is what
        // a reader of a log needs to find the silent call.
        EXPECT_STREQ(e.what(), "No reply to canceljob within 200 ms");
    }
    // The reply that never came does not stop later calls; without a
    // time-out a call waits as long as its reply takes.
    server.clearAnswers();
    standin::Answer late;
    // 400 ms is longer than the earlier limit of 200 ms, so the call would fail if that limit were
    // still in force.
    late.delayMs = 400;
    server.setAnswer("getuploadablemachines", late);
    // Zero does not mean giving up at once; it switches the limit off.
    client.jsonRpc().setReplyTimeout(std::chrono::milliseconds(0));
    EXPECT_NO_THROW(client.getUploadableMachines());
}

// Shows that the client sorts its printers into connected ones and archetypes, and how each
// look-up reports a miss.
TEST_F(ServiceCallsTest, LookUps) {
    std::set<std::string> connected;
    for (const Printer& p : client.connectedPrinters()) {
        EXPECT_TRUE(p.isConnected());
        connected.insert(p.key().name());
        // The way back from a port name must lead to the printer that reported it.
        EXPECT_EQ(client.printerFromPortName(p.portName()), p.key());
    }
    // Without this check a client with no printers would pass the loop above without testing
    // anything.
    EXPECT_FALSE(connected.empty());
    std::set<std::string> archetypes;
    for (const Printer& p : client.archetypePrinters()) {
        EXPECT_FALSE(p.canPrint());
        archetypes.insert(p.key().name());
    }
    EXPECT_FALSE(archetypes.empty());
    for (const std::string& name : archetypes) EXPECT_EQ(connected.count(name), 0u);
    // Together with the check that no name is in both groups, the matching total means each
    // printer belongs to exactly one. The sets hold unique names, so two printers with the same
    // key would also break the sum.
    EXPECT_EQ(connected.size() + archetypes.size(), client.printers().size());

    // The look-ups do not share one way to say "not found": a port name gives an invalid key and a
    // printer key gives a null pointer, while an unknown port or job throws. A caller has to check
    // for the right one.
    EXPECT_FALSE(client.printerFromPortName("NO-SUCH-PORT").valid());
    EXPECT_EQ(client.printerFromKey(MachineName("no such printer")), nullptr);
    EXPECT_THROW(client.portFromName("NO-SUCH-PORT"), std::exception);
    EXPECT_THROW(client.jobFromID(987654), std::exception);
    // An address with an unknown scheme is refused when it is parsed, before any attempt to
    // connect.
    EXPECT_THROW(Address::parse("pipe:x"), std::invalid_argument);
    EXPECT_EQ(Address::parse("tcp:localhost:9999")->toString(), "tcp:localhost:9999");
}

// The same calls answered by the stand-in's simulation rather than canned
// results: the client and the service agree on params and result forms.
class SimulatedServiceTest : public ::testing::Test {
protected:
    // Static because it supplies the initial value of standin, the first member, before the rest
    // of the fixture exists.
    static standin::Scenario fastScenario() {
        standin::Scenario scenario = standin::Scenario::defaults();
        // Coarse steps 10 ms apart let jobs finish quickly, while temperature steps lie a minute
        // apart.
        scenario.settings.jobStepMs = 10;
        scenario.settings.jobProgressStep = 50;
        scenario.settings.temperatureStepMs = 60000;
        return scenario;
    }

    void SetUp() override {
        Brindlex::initialize();
        // Registered before connecting, so that no job can conclude unnoticed. The callback uses
        // mutex, changed and concluded, which are declared after the client and so destroyed
        // before it; that is why the client is shut down in TearDown and not left to its
        // destructor.
        client.addJobConcludedCallback([this](int id) {
            std::lock_guard<std::mutex> lock(mutex);
            concluded.insert(id);
            changed.notify_all();
        });
        client.connectToDaemon(*standin.clientAddress());
    }

    void TearDown() override { client.shutdown(); }

    // Returns true at once for a job that has already concluded, since ids are added to the set
    // and never removed. False means the time ran out.
    bool waitConcluded(int id) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, testsupport::kGenerousTimeout,
                                [&] { return concluded.count(id) > 0; });
    }

    // Takes the first connected printer and gives null if there is none, so each test asserts on
    // the result before using it.
    Printer* attachedPrinter() {
        for (Printer* p : client.printers()) {
            if (p->isConnected()) return p;
        }
        return nullptr;
    }

    // Must come before the client and the reference to its server, both of which depend on it.
    testsupport::Standin standin{fastScenario()};
    standin::Server& server = standin.server();
    Brindlex client;
    // Has to precede folder, which takes its path from it during construction.
    testsupport::TempDir temp{"brindlex-calls"};
    const std::string folder = temp.path();
    std::mutex mutex;
    std::condition_variable changed;
    std::set<int> concluded;
};

// Starts three jobs and then waits for each, so their ends may come in any order. The files are
// looked for after the jobs have concluded, because that is when the output is promised.
TEST_F(SimulatedServiceTest, JobsWriteTheirOutputWhenTheyEnd) {
    Printer* printer = attachedPrinter();
    ASSERT_NE(printer, nullptr);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the slice call names it.
    std::ofstream(folder + "/cube.zaziv") << "archive";
    const std::vector<std::string> materials{"pla"};

    const std::string gcode = folder + "/cube.gcode";
    const Job::ID slice = client.slice(printer->key(), folder + "/cube.zaziv", gcode,
                                       SlicerConfiguration(), materials, true);
    const std::string x3g = folder + "/cube.x3g";
    const Job::ID toFile = client.printToFile(printer->key(), folder + "/cube.zaziv", x3g,
                                              SlicerConfiguration(), materials, true, "x3g");
    const Job::ID jog = client.jog(printer->key(), 0, 2000, 1000000000);
    for (Job::ID id : {slice, toFile, jog}) {
        // An ASSERT, since the conclusion of a job that is still running would say nothing. A
        // failure prints the id of the job.
        ASSERT_TRUE(waitConcluded(id)) << id;
        EXPECT_EQ(client.jobFromID(id).conclusion(), ENDED) << id;
    }
    EXPECT_EQ(client.jobFromID(slice).type(), Job::SLICE_JOB);
    EXPECT_EQ(client.jobFromID(toFile).type(), Job::PRINT_TO_FILE_JOB);
    EXPECT_EQ(client.jobFromID(jog).type(), Job::JOG_JOB);
    EXPECT_TRUE(std::ifstream(gcode).good());
    EXPECT_TRUE(std::ifstream(x3g).good());
}

// Runs the calls in the order a real session needs them: each step takes its input from the result
// of an earlier one and not from fixed values.
TEST_F(SimulatedServiceTest, MachineCallsRoundTrip) {
    Printer* printer = attachedPrinter();
    ASSERT_NE(printer, nullptr);

    client.home(printer->key());
    client.setToolheadTemperature(printer->key(), 0, 210);

    // Onboard preferences: read, change one value, write, read back.
    EepromMap map = client.readEeprom(printer);
    ASSERT_TRUE(map.getEepromMap()["eeprom_map"].isObject());
    const std::vector<std::string> names = map.getEepromMap()["eeprom_map"].getMemberNames();
    // Looks for the first entry that can be read as integers, so the test does not depend on the
    // names in the simulated map. Asking for the wrong type throws a runtime_error, which here
    // just means trying the next name.
    std::string intPath;
    for (const std::string& name : names) {
        try {
            map.getInt(name);
            intPath = name;
            break;
        } catch (const std::runtime_error&) {
        }
    }
    ASSERT_FALSE(intPath.empty());
    std::vector<int> values = *map.getInt(intPath);
    // Changes the first value and keeps it small: 5 becomes 6 and 99 becomes 0. The rest of the
    // list stays the same, so its length still fits the entry.
    values[0] = (values[0] + 1) % 100;
    map.setInt(intPath, values);
    client.writeEeprom(printer, map);
    // Reads the map anew from the service, because the local copy would show the change even if
    // the write had been lost.
    EXPECT_EQ(*client.readEeprom(printer).getInt(intPath), values);
    client.resetEepromCompletely(printer->key());

    // Firmware: the machine identifier comes from the uploadable list, the
    // product id from the printer's port.
    const Json::Value uploadable = client.getUploadableMachines();
    // Finds a name that is both in the uploadable list and among the printer's own names. The test
    // on empty() keeps the first match, and no match leaves the text empty for the ASSERT below.
    std::string machine;
    for (const Json::Value& id : uploadable) {
        for (const std::string& name : printer->machineNames()) {
            if (id.isString() && id.asString() == name && machine.empty()) machine = name;
        }
    }
    ASSERT_FALSE(machine.empty()) << uploadable.toStyledString();
    // The printer record has no product id, so it is looked up through the port the printer is
    // attached to.
    const int productId = client.portFromName(printer->portName()).pid;
    const std::set<FirmwareVersion> versions = client.getMachineVersions(machine, productId);
    // Needed before rbegin() is dereferenced further down.
    ASSERT_FALSE(versions.empty());
    for (const FirmwareVersion& v : versions) EXPECT_TRUE(v.valid()) << v.str();
    // The set is in ascending order, so its last element is the newest version. The call gives
    // back the path of the downloaded file, which is then used for the upload.
    const std::string path = client.downloadFirmware(machine, productId, *versions.rbegin());
    EXPECT_TRUE(std::ifstream(path).good()) << path;
    client.uploadFirmware(printer->key(), path);

    // Slicer profile versions.
    Json::Value old(Json::objectValue);
    // A document that carries nothing but an outdated version number is enough for the check and
    // for the upgrade.
    old["version"] = 1;
    // The check gives 0 for a document that needs upgrading and 1 for one that is current, as the
    // upgraded document shows two lines on.
    EXPECT_EQ(client.tessaloomConfigVersionCheck(old), 0);
    const Json::Value upgraded = client.upgradeTessaloomConfig(old);
    EXPECT_EQ(client.tessaloomConfigVersionCheck(upgraded), 1);

    // A refusal names the service's error.
    server.refuse("home", "PrinterThreadNotIdleError", "busy");
    try {
        client.home(printer->key());
        FAIL() << "refused home succeeded";
    } catch (const JsonRpcException& e) {
        EXPECT_EQ(e.data()["exception"]["name"].asString(), "PrinterThreadNotIdleError");
    }
}

// Three requests are sent before any reply is awaited. Each recorder receives its own reply, so
// the order in which they are answered does not matter.
TEST_F(SimulatedServiceTest, ScannerObjectsGetNewIds) {
    Recorder<methods::point_cloud_create> first;
    Recorder<methods::point_cloud_create> second;
    Recorder<methods::mesh_create> mesh;
    first.invoke(client.jsonRpc());
    second.invoke(client.jsonRpc());
    mesh.invoke(client.jsonRpc());
    const Reply a = first.wait();
    const Reply b = second.wait();
    const Reply c = mesh.wait();
    ASSERT_TRUE(a.success && b.success && c.success);
    // The result of a create call is the bare id and not an object around it, so it must be an
    // integer before asInt() is used.
    ASSERT_TRUE(a.value.isInt() && b.value.isInt() && c.value.isInt());
    // Only the two point clouds are compared; a mesh and a point cloud are not required to have
    // different numbers.
    EXPECT_NE(a.value.asInt(), b.value.asInt());

    // One recorder serves both destroy calls. This works because wait() clears its mark, so the
    // second wait takes the second reply.
    Recorder<methods::point_cloud_destroy> destroy;
    destroy.invoke(client.jsonRpc(), vm::PointCloudID(a.value.asInt()));
    EXPECT_TRUE(destroy.wait().success);
    // An invalid handle is refused by the service.
    destroy.invoke(client.jsonRpc(), vm::PointCloudID());
    // A handle built without an id counts as invalid, and the refusal comes back as an ordinary
    // failed reply and not as an exception.
    EXPECT_FALSE(destroy.wait().success);
}

}  // namespace
