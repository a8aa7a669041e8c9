/*
 * Runs print jobs through the monitor's spooler entry points, with a test service at one end and a
 * simulated spooler at the other, and then checks the settings parser and the log file directly. A
 * job test starts a document, writes the path of a handed-off file as UTF-16 port data and ends
 * the document, in that order. What happened is read back from the service's requests and jobs,
 * the spooler's prompts and handles, and the files on disk. The fixture shares the port table, the
 * current hand-off folder and a count of the monitor's sleeps. Making a new hand-off moves the
 * current folder, so a test that needs an earlier one saves its path first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <brindlex/brindlex.h>
#include <brindlex/log.h>

#include <testsupport/json.h>
#include <testsupport/wait.h>

#include <winlayer/print_spooler.h>
#include <winlayer/variant.h>

#include "handoff_folder.h"
#include "job_settings.h"
#include "monitor_fixture.h"
#include "monitor_log.h"

namespace {

using spoolgate_test::JobTest;
using winlayer::PrintSpooler;
// Set as the last error before a call. Finding it afterwards shows that the call left the last
// error alone.
constexpr DWORD kUntouched = 0xBEEF;

using JobHandoff = JobTest;

// The full path of one job: rename, print request, wait for the service, prompt, release of the
// port.
TEST_F(JobHandoff, AJobReachesTheServiceRenamedAfterItsDocumentAndEndsWithThePrompt) {
    HANDLE port = startJob(7, "Benchy");
    DWORD written = 0;
    const std::u16string data = portData(thingPath);
    ASSERT_TRUE(write(port, data, &written));
    // The port counts bytes while the string counts UTF-16 units, so a path of 40 units is
    // reported as 80.
    EXPECT_EQ(written, data.size() * 2);

    const standin::RequestRecord print = service->server().waitForRequest("print");
    EXPECT_EQ(print.params["machine_name"].asString(), kServicePrinter);
    EXPECT_EQ(print.params["input_file"].asString(), folder + "/Benchy.zaziv");
    EXPECT_EQ(print.params["material_name"], testsupport::parseJson(R"(["PLA"])"));
    EXPECT_EQ(print.params["has_start_end"].asBool(), false);
    // Exactly two files remain, so the document was renamed and not copied.
    EXPECT_EQ(handoffFiles(), (std::vector<std::string>{"Benchy.zaziv", "settings.json"}));
    // Every port the service knows was connected first.
    EXPECT_EQ(service->server().waitForRequest("connect").params["port_name"].asString(), "COM7");

    // EndDocPort holds the spooler job until the service's job has ended.
    ASSERT_TRUE(table->pfnEndDocPort(port));
    // No waiting is needed here: EndDocPort has returned, so the service's job must already be
    // over.
    const Json::Value jobs = service->server().jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["state"].asString(), "STOPPED");
    EXPECT_EQ(jobs[0]["conclusion"].asString(), "ENDED");

    const std::vector<PrintSpooler::Prompt> prompts = PrintSpooler::prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].printer, kPrinterName);
    EXPECT_EQ(prompts[0].jobId, 7u);
    EXPECT_EQ(prompts[0].title, "Vantrell Corvela 2 Alert");
    EXPECT_EQ(prompts[0].text,
              "Press OK after removing your model from your Vantrell Corvela 2 to start the next "
              "print.");
    EXPECT_EQ(prompts[0].style, 0x30u);
    EXPECT_EQ(prompts[0].timeout, 0u);
    EXPECT_TRUE(prompts[0].wait);
    EXPECT_EQ(PrintSpooler::jobCommands(kPrinterName, 7), std::vector<DWORD>{6});
    // The handle StartDocPort opened on the printer must be closed by the end of the document, or
    // each job would leave one behind.
    EXPECT_EQ(PrintSpooler::openPrinterHandles(), 0);
    // The port takes the next document.
    PrintSpooler::addJob(kPrinterName, 8, "Next");
    EXPECT_TRUE(table->pfnStartDocPort(port, u"Vantrell Corvela", 8, 1, nullptr));
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

// A document name that can't serve as a file name leaves the handed-off file under its own name,
// and the print still goes ahead.
TEST_F(JobHandoff, HostileDocumentNamesLeaveOneSafeFileInTheHandoffFolder) {
    struct Case {
        std::u16string document;
        std::string file;  // what the thing file is called afterwards
    };
    // The refused names hold a separator, a drive colon, a parent step, nothing, control
    // characters, half a surrogate pair or 300 letters, which exceeds the common 255-byte limit
    // for a file name. A leading dot and non-Latin text are accepted; the last name's two
    // characters become six UTF-8 bytes.
    const Case cases[] = {
        {u"../x", "My 3D Print.zaziv"},
        {u"a/b", "My 3D Print.zaziv"},
        {u"a\\b", "My 3D Print.zaziv"},
        {u"C:", "My 3D Print.zaziv"},
        {u"..", "My 3D Print.zaziv"},
        {u"", "My 3D Print.zaziv"},
        {u"line\nbreak", "My 3D Print.zaziv"},
        {u"tab\tand\x7f", "My 3D Print.zaziv"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "My 3D Print.zaziv"},
        {std::u16string(300, u'n'), "My 3D Print.zaziv"},
        {u"Vase", "Vase.zaziv"},
        {u".hidden", ".hidden.zaziv"},
        {u"\u82b1\u74f6", "\xe8\x8a\xb1\xe7\x93\xb6.zaziv"},
    };
    DWORD jobId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(winlayer::toUtf8(c.document.substr(0, 20)));
        const std::string thing = makeHandoff();
        const std::vector<std::string> foldersBefore = handoffFolders();
        HANDLE port = startJob(jobId, "");
        // Set as UTF-16 after the document has started, because the lone surrogate has no valid
        // narrow form. The expected names hold only if the monitor reads the document name during
        // WritePort.
        PrintSpooler::setJobDocument(kPrinterName, jobId, c.document);
        // Without this, the wait below could return the print request of the round before.
        service->server().clearRequests();
        ASSERT_TRUE(write(port, portData(thing)));
        std::vector<std::string> files{c.file, "settings.json"};
        // The expected list needs the directory listing's order: .hidden.zaziv and Vase.zaziv sort
        // before settings.json, the name in UTF-8 after it.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(handoffFiles(), files);
        // Catches a name such as ../x that would put something beside the hand-off folder instead
        // of in it.
        EXPECT_EQ(handoffFolders(), foldersBefore);
        EXPECT_EQ(service->server().waitForRequest("print").params["input_file"].asString(),
                  folder + "/" + c.file);
        ASSERT_TRUE(table->pfnEndDocPort(port));
        ++jobId;
        // The next round needs an idle printer, and the service's update may arrive after
        // EndDocPort has returned.
        ASSERT_TRUE(printerIdle());
    }
}

// When the wanted name is taken, the job prints from its original path and the other file keeps
// its content.
TEST_F(JobHandoff, ARenameNeverReplacesAFile) {
    HANDLE port = startJob(9, "Vase");
    // The helper takes a path below the temporary folder, so that prefix and its slash are cut:
    // with /tmp/t, the path /tmp/t/handoff/x becomes handoff/x.
    temp.write(folder.substr(temp.path().size() + 1) + "/Vase.zaziv", "someone else's");
    ASSERT_TRUE(write(port, portData(thingPath)));
    EXPECT_EQ(service->server().waitForRequest("print").params["input_file"].asString(), thingPath);
    std::ifstream kept(folder + "/Vase.zaziv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

TEST_F(JobHandoff, PortDataOutsideTheHandoffLayoutIsRefused) {
    // This folder holds the right two files, so its place outside the hand-off root is the one
    // thing wrong with it. The links made below lead here too.
    const std::string other = temp.filePath("elsewhere");
    mkdir(other.c_str(), 0700);
    temp.write("elsewhere/My 3D Print.zaziv", "thing");
    temp.write("elsewhere/settings.json", "{}");
    const std::string linked = handoffRoot + "/vantrell_" + std::string(32, 'a');
    ASSERT_EQ(symlink(other.c_str(), linked.c_str()), 0);
    const std::string open = handoffRoot + "/vantrell_" + std::string(32, 'b');
    mkdir(open.c_str(), 0777);
    // The umask trims the mode given to mkdir, for example to 0755; chmod sets the full 0777 the
    // case needs.
    chmod(open.c_str(), 0777);
    temp.write("handoff/vantrell_" + std::string(32, 'b') + "/My 3D Print.zaziv", "thing");
    const std::string linkedThing = makeHandoff();
    // Here the folder is in order and the file inside it is the link.
    unlink(linkedThing.c_str());
    ASSERT_EQ(symlink((other + "/My 3D Print.zaziv").c_str(), linkedThing.c_str()), 0);
    const std::string good = makeHandoff();
    const std::string goodFolder = folder;

    // After the four prepared paths come the settings file itself, a detour through the parent, a
    // folder name with a short number, a dot step, a relative path, text behind a terminator and a
    // trailing slash. Several of these would still lead to the good file if the path were simply
    // opened.
    const std::u16string cases[] = {
        portData(other + "/My 3D Print.zaziv"),
        portData(linked + "/My 3D Print.zaziv"),
        portData(open + "/My 3D Print.zaziv"),
        portData(linkedThing),
        portData(goodFolder + "/settings.json"),
        portData(goodFolder + "/../" + goodFolder.substr(handoffRoot.size() + 1) +
                 "/My 3D Print.zaziv"),
        portData(handoffRoot + "/vantrell_123/My 3D Print.zaziv"),
        portData(goodFolder + "/./My 3D Print.zaziv"),
        portData(goodFolder.substr(1) + "/My 3D Print.zaziv"),
        portData(good) + u'\0' + u"x",
        portData(good + "/"),
    };
    // One document serves all the cases, so a refused write must leave it open for the next.
    HANDLE port = startJob(10, "Doc");
    for (const std::u16string& data : cases) {
        SCOPED_TRACE(winlayer::toUtf8(data.substr(0, data.find(u'\0'))));
        // A value other than 0, so that the check below proves the refused write reset it.
        DWORD written = 5;
        SetLastError(0);
        EXPECT_FALSE(write(port, data, &written));
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    for (const auto& request : service->server().requests()) EXPECT_NE(request.method, "print");
    // An odd last byte is not part of the path.
    std::u16string data = portData(good);
    // The path's bytes are even in number and the added one makes them odd. The write must use the
    // whole units and still report every byte, or the spooler would see a short write.
    std::string bytes(reinterpret_cast<const char*>(data.data()), data.size() * 2);
    bytes.push_back('!');
    DWORD written = 0;
    ASSERT_TRUE(table->pfnWritePort(port, reinterpret_cast<BYTE*>(&bytes[0]),
                                    static_cast<DWORD>(bytes.size()), &written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

// Covers the race in which the service reports the end of a job before WritePort has learned the
// job's number.
TEST_F(JobHandoff, AJobThatEndsBeforeItIsStoredDoesNotHang) {
    service->server().setJobOutcome("print", "ENDED", true);
    HANDLE port = startJob(11, "Quick");
    ASSERT_TRUE(write(port, portData(thingPath)));
    // The conclusion came before the reply; EndDocPort must not wait for a
    // deletion that never comes.
    std::future<BOOL> ended =
        std::async(std::launch::async, [&] { return table->pfnEndDocPort(port); });
    // The future's destructor waits for its thread, so a plain failure would hang the whole run.
    // Deleting the spooler job after 20 seconds gives EndDocPort another way out.
    const bool returned = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) PrintSpooler::deleteJob(kPrinterName, 11);  // let it go
    EXPECT_TRUE(returned);
    EXPECT_TRUE(ended.get());
    // EndDocPort knew the result at once and never entered its polling wait.
    EXPECT_EQ(sleeps.load(), 0);
    EXPECT_EQ(PrintSpooler::prompts().size(), 1u);
}

TEST_F(JobHandoff, DeletingTheSpoolerJobCancelsTheServiceJobThenPrompts) {
    // Keeps the service's job running, so the deletion is what ends the wait.
    service->server().holdJobs("print");
    HANDLE port = startJob(12, "Long");
    ASSERT_TRUE(write(port, portData(thingPath)));
    // The service numbers its jobs itself; the cancel request must carry this number and not the
    // spooler's 12.
    const int serviceJob = service->server().jobs()[0]["id"].asInt();
    std::future<BOOL> ended =
        std::async(std::launch::async, [&] { return table->pfnEndDocPort(port); });
    // Once a sleep is counted, EndDocPort is inside its wait. Deleting earlier would test a job
    // that was gone before the wait began.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sleeps > 0; }));
    EXPECT_TRUE(PrintSpooler::prompts().empty());
    PrintSpooler::deleteJob(kPrinterName, 12);
    EXPECT_TRUE(ended.get());
    const standin::RequestRecord cancel = service->server().waitForRequest("canceljob");
    EXPECT_EQ(cancel.params["id"].asInt(), serviceJob);
    EXPECT_EQ(PrintSpooler::prompts().size(), 1u);
    EXPECT_EQ(PrintSpooler::jobCommands(kPrinterName, 12), std::vector<DWORD>{6});
}

// Here the spooler no longer knows the job at all, whereas a deleted job can still be looked up.
// EndDocPort fails without a prompt or a new last error, but still cancels at the service and
// closes the printer.
TEST_F(JobHandoff, ASpoolerJobThatVanishedCancelsTheServiceJobWithoutAPrompt) {
    service->server().holdJobs("print");
    HANDLE port = startJob(13, "Gone");
    ASSERT_TRUE(write(port, portData(thingPath)));
    PrintSpooler::removeJob(kPrinterName, 13);
    SetLastError(kUntouched);
    EXPECT_FALSE(table->pfnEndDocPort(port));
    EXPECT_EQ(GetLastError(), kUntouched);
    service->server().waitForRequest("canceljob");
    EXPECT_TRUE(PrintSpooler::prompts().empty());
    EXPECT_EQ(PrintSpooler::openPrinterHandles(), 0);
}

TEST_F(JobHandoff, StartDocPortFailures) {
    // Job 14 exists, so the first failure below comes from the printer name and not from the job.
    PrintSpooler::addJob(kPrinterName, 14, "Doc");
    HANDLE port = openPort(kPort);
    // Unknown printer: the spooler's error.
    EXPECT_FALSE(table->pfnStartDocPort(port, u"No such printer", 14, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    // A document in progress: refused, nothing touched.
    ASSERT_TRUE(table->pfnStartDocPort(port, u"Vantrell Corvela", 14, 1, nullptr));
    // The second start names job 15, which was never added; the open document must stop the call
    // before it looks at the job.
    SetLastError(kUntouched);
    EXPECT_FALSE(table->pfnStartDocPort(port, u"Vantrell Corvela", 15, 1, nullptr));
    EXPECT_EQ(GetLastError(), kUntouched);
    EXPECT_FALSE(table->pfnStartDocPort(nullptr, u"Vantrell Corvela", 15, 1, nullptr));
    EXPECT_EQ(GetLastError(), kUntouched);
    // Ends document 14, which the refused starts have left in progress.
    EXPECT_TRUE(table->pfnEndDocPort(port));
    EXPECT_EQ(PrintSpooler::openPrinterHandles(), 0);

    // The service gone: not connected, the port idle again.
    service->stop();
    // The client notices the lost connection some time after the stop. Starting a document before
    // that would test a different failure.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !monitor().client()->isConnected(); }));
    EXPECT_FALSE(table->pfnStartDocPort(port, u"Vantrell Corvela", 14, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_CONNECTED);
    // The printer is opened on the way to this failure or not at all; either way no handle may
    // remain.
    EXPECT_EQ(PrintSpooler::openPrinterHandles(), 0);
    // Back again: the next document reconnects.
    service->start();
    EXPECT_TRUE(table->pfnStartDocPort(port, u"Vantrell Corvela", 14, 1, nullptr));
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

// Every failure happens on the same open document, which must still end normally afterwards.
TEST_F(JobHandoff, WritePortFailures) {
    HANDLE port = startJob(16, "Doc");
    BYTE byte = 0;
    SetLastError(0);
    // With nowhere to report the count, the write is refused before the data matters.
    EXPECT_FALSE(table->pfnWritePort(port, &byte, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DWORD written = 7;
    // One byte holds no whole UTF-16 unit, so there is no path in it.
    EXPECT_FALSE(table->pfnWritePort(port, &byte, 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    struct Case {
        const char* settings;
        DWORD error;
    };
    // The last two are valid JSON but not objects. An object is needed here, though the parser
    // test below shows that null passes as empty settings.
    const Case badSettings[] = {
        {"not json", ERROR_INVALID_PARAMETER},
        {"[1, 2]", ERROR_INVALID_PARAMETER},
        {"\"text\"", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : badSettings) {
        SCOPED_TRACE(c.settings);
        const std::string thing = makeHandoff(c.settings);
        SetLastError(0);
        EXPECT_FALSE(write(port, portData(thing), &written));
        EXPECT_EQ(GetLastError(), c.error);
    }
    const std::string noSettings = makeHandoff();
    unlink((folder + "/settings.json").c_str());
    EXPECT_FALSE(write(port, portData(noSettings)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A refused print: no job, written 0, the last error left alone.
    service->server().refuse("print");
    const std::string thing = makeHandoff();
    // A refusal by the service is told apart from bad port data: the write fails, but the last
    // error stays as it was.
    SetLastError(kUntouched);
    EXPECT_FALSE(write(port, portData(thing), &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(GetLastError(), kUntouched);

    // No idle printer of the model.
    service->server().clearAnswers();
    service->server().changePrinter(kServicePrinter,
                                    testsupport::parseJson(R"({"state": "BUSY"})"));
    // The change reaches the monitor's client as an update, so the test looks without waiting,
    // again and again, until the printer no longer counts as idle.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !printerIdle(std::chrono::milliseconds(0)); }));
    EXPECT_FALSE(write(port, portData(thing)));
    EXPECT_EQ(GetLastError(), kUntouched);
    for (const auto& request : service->server().requests()) {
        if (request.method == "print") EXPECT_TRUE(request.params.isObject());
    }
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

TEST_F(JobHandoff, AServiceThatDoesNotAnswerTimesOutUnderTheClientLock) {
    HANDLE port = startJob(17, "Doc");
    // Replaces the long default wait, so the timeout comes after 300 ms.
    monitor().client()->jsonRpc().setReplyTimeout(std::chrono::milliseconds(300));
    standin::Answer silent;
    silent.kind = standin::Answer::Kind::Silent;
    service->server().setAnswer("print", silent);
    DWORD written = 3;
    EXPECT_FALSE(write(port, portData(thingPath), &written));
    EXPECT_EQ(written, 0u);
    // The timed-out write must have released the client lock and stored no job, or this call would
    // block or keep polling.
    EXPECT_TRUE(table->pfnEndDocPort(port));
}

// Each row gives the settings text and the values expected from it; keys that are absent or not
// understood keep the defaults of the first row.
TEST(JobSettings, TheSettingsFileMapsToTheConfigurationAndMaterial) {
    struct Case {
        const char* settings;
        double layerHeight;
        double infill;
        bool raft;
        bool supports;
        const char* material;
        unsigned shells;
        unsigned temperature;
        unsigned speed;
    };
    // Values match by case, so High gives a layer of 0.1 and high keeps 0.3. Density has no High,
    // hence the infill of 0.1. The material loses its prefix up to the colon, and PCL also changes
    // shells, temperature and speed to 3, 100 and 45. Values that aren't strings are passed over.
    const Case cases[] = {
        {"{}", 0.3, 0.1, true, true, "", 2, 230, 90},
        {"null", 0.3, 0.1, true, true, "", 2, 230, 90},
        {R"({"psk3d:Job3DQuality": "psk3d:High"})", 0.1, 0.1, true, true, "", 2, 230, 90},
        {R"({"psk3d:Job3DQuality": "psk3d:high"})", 0.3, 0.1, true, true, "", 2, 230, 90},
        {R"({"psk3d:Job3DQuality": "psk3d:Medium", "psk3d:Job3DDensity": "psk3d:Solid"})", 0.2, 1.0,
         true, true, "", 2, 230, 90},
        {R"({"psk3d:Job3DDensity": "psk3d:Hollow", "psk3d:Job3DRaft": "psk3d:RaftExcluded",
             "psk3d:Job3DSupports": "psk3d:SupportsExcluded"})",
         0.3, 0.0, false, false, "", 2, 230, 90},
        {R"({"psk3d:Job3DDensity": "psk3d:High", "psk3d:Job3DMaterialType": "vwk3d:PCL"})", 0.3,
         0.1, true, true, "PCL", 3, 100, 45},
        {R"({"psk3d:Job3DMaterialType": "PCL"})", 0.3, 0.1, true, true, "PCL", 3, 100, 45},
        {R"({"psk3d:Job3DMaterialType": "psk3d:PLA", "psk3d:Job3DDensity": "psk3d:Medium"})", 0.3,
         0.4, true, true, "PLA", 2, 230, 90},
        {R"(// comments are allowed
            {"psk3d:Job3DMaterialType": {"nested": 1}, "psk3d:Job3DDensity": [1]})",
         0.3, 0.1, true, true, "", 2, 230, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        spoolgate::JobSettings settings;
        ASSERT_TRUE(spoolgate::JobSettings::fromText(c.settings, &settings));
        const brindlex::SlicerConfiguration& config = *settings.configuration;
        // Infill and layer height are compared as doubles with a small tolerance, since 0.1 and
        // 0.3 have no exact binary form.
        EXPECT_DOUBLE_EQ(config.layerHeight(), c.layerHeight);
        EXPECT_DOUBLE_EQ(config.infill(), c.infill);
        EXPECT_EQ(config.raft(), c.raft);
        EXPECT_EQ(config.supports(), c.supports);
        EXPECT_EQ(settings.material, c.material);
        EXPECT_EQ(config.shells(), c.shells);
        EXPECT_EQ(config.extruderTemperature(), c.temperature);
        EXPECT_EQ(config.printSpeed(), c.speed);
    }
}

TEST(MonitorLog, TheLogLivesInAPrivateFolderAndFollowsNoLink) {
    testsupport::TempDir temp("spoolgate-log");
    testsupport::ScopedEnv env;
    env.set("SPOOLGATE_LOG_FOLDER", temp.filePath("log"));
    std::unique_ptr<brindlex::Log> log(spoolgate::MonitorLog::open());
    ASSERT_NE(log, nullptr);
    struct stat info;
    ASSERT_EQ(lstat(temp.filePath("log").c_str(), &info), 0);
    // The folder didn't exist before, so this is the mode the log gave it: access for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Closes the log before its file is swapped for a link.
    log.reset();

    // A link in place of the file is not followed.
    const std::string target = temp.write("target", "keep");
    unlink(spoolgate::MonitorLog::path().c_str());
    ASSERT_EQ(symlink(target.c_str(), spoolgate::MonitorLog::path().c_str()), 0);
    EXPECT_EQ(spoolgate::MonitorLog::open(), nullptr);
    std::ifstream kept(target);
    // The refused opening must not have emptied or extended the file the link points to.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");

    // A folder others can enter, or a link in place of the folder, is refused.
    chmod(temp.filePath("log").c_str(), 0755);
    // Mode 0755 lets other users enter and list the folder; the log stays closed instead of
    // tightening the mode itself.
    EXPECT_EQ(spoolgate::MonitorLog::open(), nullptr);
    const std::string other = temp.filePath("other");
    // The link's target is private, so the last refusal can come only from the link.
    mkdir(other.c_str(), 0700);
    env.set("SPOOLGATE_LOG_FOLDER", temp.filePath("linked"));
    ASSERT_EQ(symlink(other.c_str(), temp.filePath("linked").c_str()), 0);
    EXPECT_EQ(spoolgate::MonitorLog::open(), nullptr);
}

}  // namespace
