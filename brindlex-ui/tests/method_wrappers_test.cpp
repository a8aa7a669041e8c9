#include "service_fixture.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>

#include <brindlex-ui/methods/connect_to_port.h>
#include <brindlex-ui/methods/create_job_methods.h>
#include <brindlex-ui/methods/download_firmware.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>
#include <brindlex-ui/methods/get_machine_versions.h>
#include <brindlex-ui/methods/get_uploadable_machines.h>
#include <brindlex-ui/methods/get_velmarine_version.h>
#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/point_cloud_create.h>
#include <brindlex-ui/methods/velmarine_camera_device_path.h>
#include <brindlex-ui/methods/velmarine_load_name.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace qt = brindlex::methods::qt;

using testsupport::parseJson;

// What a wrapper reported, as text, with whether every signal was received on
// the GUI thread.
struct Outcome {
    // Receives the signals on the GUI thread, as the programs' objects do.
    std::shared_ptr<QObject> context = std::make_shared<QObject>();
    // Entries in order of arrival: the signal's name, then its arguments if it has any, as in
    // "jobIdReceived 17". Tests compare the whole vector, so a second signal or a different order
    // fails as well.
    std::vector<std::string> seen;
    // Can only go from true to false: a single signal received off the GUI thread marks the
    // outcome for good. It is also true when nothing arrived, so it means something only together
    // with a non-empty seen.
    bool onGuiThread = true;
    void add(const std::string& text) {
        seen.push_back(text);
        // The GUI thread is taken to be the one the application object lives in, so a
        // QCoreApplication must exist before any signal is recorded.
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }
};

// Connects every signal of one wrapper kind to an outcome.
void watch(qt::CreateJobQObject& w, Outcome& o) {
    // Naming a context object makes Qt run the lambda in that object's thread: a signal emitted on
    // another thread is queued and waits for the event loop. The lambda refers to the outcome by
    // reference, so the outcome has to stay in place while signals can arrive.
    QObject::connect(&w, &qt::CreateJobQObject::jobIdReceived, o.context.get(),
                     [&o](int id) { o.add("jobIdReceived " + std::to_string(id)); });
    QObject::connect(&w, &qt::CreateJobQObject::failed, o.context.get(), [&o] { o.add("failed"); });
}
// Takes the base class by reference, so the succeed-or-fail wrappers all share this overload, as
// the job-creating ones share the one above. Another wrapper of either kind needs no watch of its
// own.
void watch(qt::FinishedOrFailedQObject& w, Outcome& o) {
    QObject::connect(&w, &qt::FinishedOrFailedQObject::finished, o.context.get(),
                     [&o] { o.add("finished"); });
    QObject::connect(&w, &qt::FinishedOrFailedQObject::failed, o.context.get(),
                     [&o] { o.add("failed"); });
}
// For wrappers whose failure is recorded without arguments. GetMachineVersions makes its own
// connection instead, because the flag its failed signal carries has to show up in the recorded
// text.
template <typename W>
void watchFailed(W& w, Outcome& o) {
    QObject::connect(&w, &W::failed, o.context.get(), [&o] { o.add("failed"); });
}
void watch(qt::ConnectToPort& w, Outcome& o) {
    QObject::connect(&w, &qt::ConnectToPort::connected, o.context.get(),
                     [&o](brindlex::MachineName n) { o.add("connected " + n.name()); });
    watchFailed(w, o);
}
void watch(qt::VelmarineCameraDevicePath& w, Outcome& o) {
    QObject::connect(&w, &qt::VelmarineCameraDevicePath::pathReceived, o.context.get(),
                     [&o](QString p) { o.add("pathReceived " + p.toStdString()); });
    watchFailed(w, o);
}
void watch(qt::VelmarineLoadName& w, Outcome& o) {
    QObject::connect(&w, &qt::VelmarineLoadName::nameReceived, o.context.get(),
                     [&o](QString n) { o.add("nameReceived " + n.toStdString()); });
    watchFailed(w, o);
}
void watch(qt::GetVelmarineVersion& w, Outcome& o) {
    // The three numbers are joined with dots, so 1, 5 and 0 are recorded as "versionReceived
    // 1.5.0" and swapped parts would show.
    QObject::connect(&w, &qt::GetVelmarineVersion::versionReceived, o.context.get(),
                     [&o](int a, int b, int c) {
                         o.add("versionReceived " + std::to_string(a) + "." + std::to_string(b) +
                               "." + std::to_string(c));
                     });
    watchFailed(w, o);
}
void watch(qt::MeshCreate& w, Outcome& o) {
    QObject::connect(&w, &qt::MeshCreate::meshIdReceived, o.context.get(),
                     [&o](brindlex::velmarine::MeshID id) {
                         o.add("meshIdReceived " + std::to_string(id.id()));
                     });
    watchFailed(w, o);
}
void watch(qt::PointCloudCreate& w, Outcome& o) {
    QObject::connect(&w, &qt::PointCloudCreate::pointCloudIdReceived, o.context.get(),
                     [&o](brindlex::velmarine::PointCloudID id) {
                         o.add("pointCloudIdReceived " + std::to_string(id.id()));
                     });
    watchFailed(w, o);
}
void watch(qt::DownloadFirmware& w, Outcome& o) {
    QObject::connect(&w, &qt::DownloadFirmware::finished, o.context.get(),
                     [&o](QString p) { o.add("finished " + p.toStdString()); });
    watchFailed(w, o);
}
void watch(qt::GetMachineVersions& w, Outcome& o) {
    // Each version is added after a space in the set's iteration order, so an empty set leaves
    // just "versionsReceived". That keeps an empty answer distinct from no signal at all.
    QObject::connect(&w, &qt::GetMachineVersions::versionsReceived, o.context.get(),
                     [&o](qt::FirmwareVersionSet versions) {
                         std::string text = "versionsReceived";
                         for (const auto& v : versions) text += " " + v.str();
                         o.add(text);
                     });
    // The flag becomes part of the text, which lets a table tell a failure for lack of a
    // connection ("failed true") from other failures ("failed false").
    QObject::connect(&w, &qt::GetMachineVersions::failed, o.context.get(),
                     [&o](bool offline) { o.add(offline ? "failed true" : "failed false"); });
}
void watch(qt::GetUploadableMachines& w, Outcome& o) {
    QObject::connect(&w, &qt::GetUploadableMachines::namesReceived, o.context.get(),
                     [&o](qt::NameSet names) {
                         std::string text = "namesReceived";
                         for (const auto& n : names) text += " " + n;
                         o.add(text);
                     });
    watchFailed(w, o);
}

// The answer the stand-in gives: a result (JSON text) or, with error set, an
// error reply with that message.
struct Reply {
    // Not explicit, and the error is optional, so that a table row can write {"null"} for a result
    // and give a second string only for a refusal.
    Reply(std::string result, std::string error = std::string())
        : result(std::move(result)), error(std::move(error)) {}
    // Parsed only when error is empty; for a refusal its content plays no part beyond the failure
    // trace.
    std::string result;
    std::string error;
};

// GoogleTest builds a new object for each test, so tests share no connection, canned answers or
// captured log. The cases inside one test do share them, which is why call and check clean up
// between rows.
class MethodWrapperTest : public testing::Test {
protected:
    // Clearing comes after connecting, so lines logged while the connection was set up cannot
    // satisfy a test's log expectation.
    void SetUp() override {
        fixture.connect();
        capture.clear();
    }

    // Sends one call of wrapper W, answered as told, and returns what it
    // reported once the reply has been handled.
    template <typename W>
    Outcome call(const Reply& reply) {
        W wrapper;
        // The canned answer is filed under the name the wrapper itself reports, so a table would
        // not notice a misspelt wire name. WrappersAreNamedAfterTheirWireMethods pins some of
        // those names as literals.
        const std::string method = wrapper.methodName();
        // The error decides the branch. Refusals made here share one error name and differ only in
        // their message, so a wrapper that reports two refusals differently must have looked at
        // the message.
        if (reply.error.empty()) {
            standin::Answer answer;
            answer.kind = standin::Answer::Kind::Result;
            answer.result = parseJson(reply.result);
            fixture.server.setAnswer(method, answer);
        } else {
            fixture.server.refuse(method, "RefusedByTestError", reply.error);
        }
        Outcome outcome;
        // Connected before the call is sent; a reply arriving ahead of the connections would go
        // unrecorded and the wait below would time out.
        watch(wrapper, outcome);
        // The answer is canned, so the params the method would build do not
        // matter here.
        wrapper.method().invoke(fixture.service->jsonRpc());
        // Any signal ends this wait, the wrong one included; which signal it was is judged later,
        // when check compares seen. The expectations here do not stop the function, so the outcome
        // is returned even after a timeout.
        EXPECT_TRUE(testsupport::qt::waitUntil([&] { return !outcome.seen.empty(); })) << method;
        EXPECT_TRUE(fixture.sentinel()) << method;  // nothing else may follow
        // The next row uses the same server, and without this an answer set here would still be in
        // force for later calls of the method.
        fixture.server.clearAnswers();
        EXPECT_TRUE(outcome.onGuiThread) << method;
        return outcome;
    }

    test::ServiceFixture fixture;
    testsupport::LogCapture capture;
};

using Signals = std::vector<std::string>;

// One table row. The signals must match exactly, in number and order, while the log is only
// searched for the given text.
struct Case {
    Reply reply;
    Signals expected;
    std::string log;  // a line the call must have logged at error, or empty
};

}  // namespace

// Runs tables of replies through one wrapper kind.
class MethodWrapperCases : public MethodWrapperTest {
public:
    // Gives public access to call, which is protected in the base class.
    template <typename W>
    Outcome run(const Reply& r) {
        return call<W>(r);
    }
    // Public because the free templates checkCreateJob and checkFinishedOrFailed call it from
    // outside the class. The name serves only to label failures; the method that is answered comes
    // from the wrapper type.
    template <typename W>
    void check(const char* name, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Adds the label and the reply's text to any failure below, since all rows of a table
            // fail on the same source line.
            SCOPED_TRACE(std::string(name) + " " + c.reply.result + c.reply.error);
            // Without this, a line logged by an earlier row could satisfy the log check of a later
            // one that logged nothing.
            capture.clear();
            EXPECT_EQ(run<W>(c.reply).seen, c.expected);
            const std::string log = capture.text();
            // An empty log means "not checked", not "nothing logged". A row that must stay silent
            // cannot be expressed this way.
            if (!c.log.empty()) {
                EXPECT_NE(log.find(c.log), std::string::npos) << log;
            }
        }
    }
};

namespace {

// The refusal row shared by the tables. Its message is plain text with nothing about the network
// in it, so GetMachineVersions must answer it with "failed false".
const Reply kRefused{"", "refused by the test"};

// Only an object with an integer under "id" counts as a job. The rows fail one condition each: a
// string id, another key, a fraction, and an array in place of the object. Each of these must also
// log the missing ID, while a refusal logs a line of its own.
template <typename W>
void checkCreateJob(MethodWrapperCases& t, const char* name) {
    t.check<W>(name, {
                         {{R"({"id": 17})"}, {"jobIdReceived 17"}, ""},
                         {{R"({"id": "17"})"}, {"failed"}, "Missing job ID: "},
                         {{R"({"job": 17})"}, {"failed"}, "Missing job ID: "},
                         {{R"({"id": 17.5})"}, {"failed"}, "Missing job ID: "},
                         {{"[17]"}, {"failed"}, "Missing job ID: "},
                         {kRefused, {"failed"}, "Error response from invocation of "},
                     });
}

// These wrappers ignore what the result holds: null and an arbitrary object both finish, and only
// an error reply fails. No log text is checked for them.
template <typename W>
void checkFinishedOrFailed(MethodWrapperCases& t, const char* name) {
    t.check<W>(name, {
                         {{"null"}, {"finished"}, ""},
                         {{R"({"anything": [1, 2]})"}, {"finished"}, ""},
                         {kRefused, {"failed"}, ""},
                     });
}

}  // namespace

// Every kind gets the same six rows, each with a new wrapper. A further job-creating wrapper is
// covered by adding one line here.
TEST_F(MethodWrapperCases, JobCreatingMethodsReportTheJobIdOrFail) {
    checkCreateJob<qt::CreateCalibrateCameraJob>(*this, "create_calibrate_camera_job");
    checkCreateJob<qt::CreateCalibrateTurntableJob>(*this, "create_calibrate_turntable_job");
    checkCreateJob<qt::Scan>(*this, "scan");
    checkCreateJob<qt::Print>(*this, "print");
    checkCreateJob<qt::PrintToFile>(*this, "print_to_file");
    checkCreateJob<qt::Slice>(*this, "slice");
}

// The type and the label may differ a good deal, as with Mesh and "mesh_reconstruct_point_cloud";
// a wrong label here would mislead the reader of a failure but not change the result.
TEST_F(MethodWrapperCases, SucceedOrFailMethodsReportEitherForAnyResult) {
    checkFinishedOrFailed<qt::CalibrateCamera>(*this, "calibratecamera");
    checkFinishedOrFailed<qt::CalibrateLaser>(*this, "calibratelaser");
    checkFinishedOrFailed<qt::CalibrateTurntable>(*this, "calibrateturntable");
    checkFinishedOrFailed<qt::CaptureImage>(*this, "captureimage");
    checkFinishedOrFailed<qt::CaptureImageAutoExposure>(*this, "capture_image_auto_exposure");
    checkFinishedOrFailed<qt::VelmarineInvalidateUserCalibration>(
        *this, "velmarine_invalidate_user_calibration");
    checkFinishedOrFailed<qt::VelmarineSaveName>(*this, "velmarine_save_name");
    checkFinishedOrFailed<qt::VelmarineSetEnabledLasers>(*this, "velmarine_set_enabled_lasers");
    checkFinishedOrFailed<qt::LoadCalibration>(*this, "loadcalibration");
    checkFinishedOrFailed<qt::SaveCalibration>(*this, "savecalibration");
    checkFinishedOrFailed<qt::ReadUserCalibrationFromEeprom>(*this,
                                                             "read_user_calibration_from_eeprom");
    checkFinishedOrFailed<qt::WriteUserCalibrationToEeprom>(*this,
                                                            "write_user_calibration_to_eeprom");
    checkFinishedOrFailed<qt::Mesh>(*this, "mesh_reconstruct_point_cloud");
    checkFinishedOrFailed<qt::MeshCopy>(*this, "mesh_copy");
    checkFinishedOrFailed<qt::MeshCutPlane>(*this, "mesh_cut_plane");
    checkFinishedOrFailed<qt::MeshDestroy>(*this, "mesh_destroy");
    checkFinishedOrFailed<qt::MeshLoad>(*this, "mesh_load");
    checkFinishedOrFailed<qt::MeshPlaceOnPlatform>(*this, "mesh_place_on_platform");
    checkFinishedOrFailed<qt::MeshSave>(*this, "mesh_save");
    checkFinishedOrFailed<qt::PointCloudCoarseAlignment>(*this, "point_cloud_coarse_alignment");
    checkFinishedOrFailed<qt::PointCloudCrop>(*this, "point_cloud_crop");
    checkFinishedOrFailed<qt::PointCloudDestroy>(*this, "point_cloud_destroy");
    checkFinishedOrFailed<qt::PointCloudFineAlignment>(*this, "point_cloud_fine_alignment");
    checkFinishedOrFailed<qt::PointCloudLoadFromId>(*this, "point_cloud_load_from_id");
    checkFinishedOrFailed<qt::PointCloudProcess>(*this, "point_cloud_process");
    checkFinishedOrFailed<qt::PointCloudSave>(*this, "point_cloud_save");
    checkFinishedOrFailed<qt::UploadFirmware>(*this, "uploadfirmware");
}

// The wire names follow no single rule: some have underscores, others such as "getmachineversions"
// run together, and Mesh has a name its type does not suggest. Hence the literals, which must be
// changed along with the protocol only.
TEST_F(MethodWrapperCases, WrappersAreNamedAfterTheirWireMethods) {
    EXPECT_EQ(qt::Mesh().methodName(), "mesh_reconstruct_point_cloud");
    EXPECT_EQ(qt::Scan().methodName(), "scan");
    EXPECT_EQ(qt::PointCloudLoadFromId().methodName(), "point_cloud_load_from_id");
    EXPECT_EQ(qt::ConnectToPort().methodName(), "connect_to_port");
    EXPECT_EQ(qt::GetMachineVersions().methodName(), "getmachineversions");
    EXPECT_EQ(qt::DownloadFirmware().methodName(), "downloadfirmware");
}

// A wrapper given a parent goes with it, also with its reply on the way; a
// wrapper made afterwards still gets its answer.
TEST_F(MethodWrapperCases, AWrapperGoesWithItsParent) {
    auto parent = std::make_unique<QObject>();
    // Plain new without a matching delete: the parent owns both wrappers and deletes them when it
    // goes.
    auto* mesh = new qt::MeshCreate(parent.get());
    auto* scan = new qt::Scan(parent.get());
    EXPECT_EQ(mesh->parent(), parent.get());
    EXPECT_EQ(scan->parent(), parent.get());
    int gone = 0;
    // Connected without a context object, so the counter is raised directly during the
    // destruction. That is why gone can be checked right after the parent's reset, with no
    // waiting.
    QObject::connect(mesh, &QObject::destroyed, [&gone] { ++gone; });
    QObject::connect(scan, &QObject::destroyed, [&gone] { ++gone; });
    // Only the mesh wrapper has a call under way when the parent is destroyed; the scan wrapper
    // covers the case of one that was not called.
    mesh->invoke(fixture.service->jsonRpc());
    parent.reset();
    EXPECT_EQ(gone, 2);

    qt::MeshCreate after;
    Outcome outcome;
    watch(after, outcome);
    after.invoke(fixture.service->jsonRpc());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !outcome.seen.empty(); }));
    ASSERT_TRUE(fixture.sentinel());  // nothing else follows
    // The abandoned call used the same method, so its reply may arrive as well. Exactly one entry
    // shows that it was not handed to the new wrapper.
    EXPECT_EQ(outcome.seen.size(), 1u);
}

TEST_F(MethodWrapperCases, TypedResultsAreCheckedAndConverted) {
    // The name must be present as a string inside an object. A number under "name" and a bare
    // string in place of the object both fail with the same log text.
    check<qt::ConnectToPort>(
        "connect_to_port",
        {{{R"({"name": "Bench 2X", "port_name": "COM3"})"}, {"connected Bench 2X"}, ""},
         {{R"({"name": 5})"}, {"failed"}, "Missing machine name: "},
         {{R"("Bench 2X")"}, {"failed"}, "Missing machine name: "},
         {kRefused, {"failed"}, ""}});
    check<qt::VelmarineCameraDevicePath>(
        "velmarine_camera_device_path",
        {{{R"("/dev/video\u00e9")"}, {"pathReceived /dev/video\xc3\xa9"}, ""},
         {{"3"}, {"failed"}, "Velmarine camera path not a string: "},
         {kRefused, {"failed"}, ""}});
    check<qt::VelmarineLoadName>("velmarine_load_name",
                                 {{{R"("Desk scanner")"}, {"nameReceived Desk scanner"}, ""},
                                  {{"null"}, {"failed"}, "Velmarine name not a string: "},
                                  {kRefused, {"failed"}, ""}});
    // A version is exactly three integers. Two or four elements, a quoted "5" and a fractional 5.5
    // are each refused as a whole, rather than yielding a partial version.
    check<qt::GetVelmarineVersion>("get_velmarine_version",
                                   {{{"[1, 5, 0]"}, {"versionReceived 1.5.0"}, ""},
                                    {{"[1, 5]"}, {"failed"}, "Invalid version format: "},
                                    {{R"([1, "5", 0])"}, {"failed"}, "Invalid version format: "},
                                    {{"[1, 5, 0, 2]"}, {"failed"}, "Invalid version format: "},
                                    {{"[1, 5.5, 0]"}, {"failed"}, "Invalid version format: "},
                                    {kRefused, {"failed"}, ""}});
    // The JSON type matters, not just the number: 4 is accepted, while 4.0 parses as a real and
    // fails although it is a whole number, as does the quoted "4".
    check<qt::MeshCreate>("mesh_create", {{{"4"}, {"meshIdReceived 4"}, ""},
                                          {{"4.0"}, {"failed"}, "Invalid mesh ID: "},
                                          {{R"("4")"}, {"failed"}, "Invalid mesh ID: "},
                                          {kRefused, {"failed"}, ""}});
    check<qt::PointCloudCreate>("point_cloud_create",
                                {{{"9"}, {"pointCloudIdReceived 9"}, ""},
                                 {{"[9]"}, {"failed"}, "Invalid point cloud ID: "},
                                 {kRefused, {"failed"}, ""}});
    check<qt::DownloadFirmware>(
        "downloadfirmware",
        {{{R"("/tmp/fw/corvela-7.6.s3g")"}, {"finished /tmp/fw/corvela-7.6.s3g"}, ""},
         {{R"({"path": "/tmp/x"})"}, {"failed"}, "Download path not a string: "},
         {kRefused, {"failed"}, ""}});
}

TEST_F(MethodWrapperCases, VersionAndMachineListsSkipBadElements) {
    // In the first row five elements shrink to two versions: the repeated 7.6 is kept once, while
    // the one-part ["7.4"] and the bare 3 are skipped with a log line. The order is the set's, so
    // 7.5 comes before 7.6 although it was sent later. An object in place of the list fails
    // altogether, and the name-resolution message is what turns the flag to true.
    check<qt::GetMachineVersions>(
        "getmachineversions",
        {{{R"([["7.6", "new"], ["7.5", "old"], ["7.6", "new"], ["7.4"], 3])"},
          {"versionsReceived 7.5 7.6"},
          "Invalid version format\n"},
         {{"[]"}, {"versionsReceived"}, ""},
         {{R"({"7.6": "new"})"}, {"failed false"}, "Invalid version format\n"},
         {{"", "<urlopen error [Errno -2] Name or service not known>"}, {"failed true"}, ""},
         {kRefused, {"failed false"}, ""}});
    // The same rule for names: the duplicate is merged and the 4 is logged and skipped, leaving
    // one name. Only a response that is not an array makes the whole call fail.
    check<qt::GetUploadableMachines>("getuploadablemachines",
                                     {{{R"(["corvela_2", "corvela_2", 4])"},
                                       {"namesReceived corvela_2"},
                                       "Expected string, got: 4"},
                                      {{R"({"names": []})"}, {"failed"}, "Response not an array: "},
                                      {kRefused, {"failed"}, ""}});
}

// The stand-in's own answers, through the methods' own invoke.
TEST_F(MethodWrapperCases, RealCallsToTheStandin) {
    qt::ConnectToPort connect;
    Outcome connected;
    watch(connect, connected);
    connect.invoke(fixture.service->jsonRpc(), "COM4", false);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !connected.seen.empty(); }));
    EXPECT_EQ(connected.seen, (Signals{"connected Spare Corvela 2"}));

    qt::MeshCreate mesh;
    Outcome meshes;
    watch(mesh, meshes);
    // One wrapper may have two calls outstanding; it must signal once for each reply.
    mesh.invoke(fixture.service->jsonRpc());
    mesh.invoke(fixture.service->jsonRpc());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return meshes.seen.size() == 2; }));
    // With a start position of 0, rfind can match only at the beginning, so this is a "starts
    // with" test. The id itself is left open, and the next line asks only that the two differ.
    EXPECT_EQ(meshes.seen[0].rfind("meshIdReceived ", 0), 0u);
    EXPECT_NE(meshes.seen[0], meshes.seen[1]);
    EXPECT_TRUE(meshes.onGuiThread);
}

// Creates, calls and destroys 1,000 wrappers of one kind while their replies
// are on their way, then checks that a fresh one of that kind still gets its
// answer.
template <typename W>
void destroyWithRepliesInFlight(test::ServiceFixture& fixture) {
    // Receives the failed signals of all the wrappers and outlives each of them, so a signal
    // already queued still has somewhere to go after its sender is gone.
    QObject context;
    // The pause grows with i % 7: none for i = 0, 200 yields for i = 1, up to 1,200 for i = 6, and
    // none again for i = 7. Over 1,000 rounds each delay comes up more than 140 times.
    for (int i = 0; i < 1000; ++i) {
        auto w = std::make_unique<W>();
        QObject::connect(w.get(), &W::failed, &context, [] {});
        w->method().invoke(fixture.service->jsonRpc());
        // Give the reply a varying head start, so the deletion meets it
        // before, during and after its delivery.
        for (int spin = 0; spin < (i % 7) * 200; ++spin) QThread::yieldCurrentThread();
        w.reset();
    }
    // A failed ASSERT leaves only this function, not the test that called it, so the remaining
    // wrapper kinds still run.
    ASSERT_TRUE(fixture.sentinel());  // every reply still on its way has arrived
    W last;
    Outcome outcome;
    watch(last, outcome);
    last.method().invoke(fixture.service->jsonRpc());
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return !outcome.seen.empty(); }));
}

// A wrapper destroyed while its reply is being delivered on the reader thread
// is neither called nor touched once its destruction began (the sanitizer
// builds see any such access): hand-written, job-creating and
// succeed-or-fail wrappers alike.
TEST_F(MethodWrapperCases, DestroyingWrappersWithRepliesInFlightIsClean) {
    standin::Answer job;
    job.kind = standin::Answer::Kind::Result;
    job.result = Json::Value(Json::objectValue);
    job.result["id"] = 3;
    fixture.server.setAnswer("scan", job);
    destroyWithRepliesInFlight<qt::MeshCreate>(fixture);
    destroyWithRepliesInFlight<qt::Scan>(fixture);
    destroyWithRepliesInFlight<qt::MeshDestroy>(fixture);
}
