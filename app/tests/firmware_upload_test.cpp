// The firmware upload's steps through a window that records the hooks: the
// catalogue from the web stand-in over HTTPS, the download, the reset
// button, and the upload by the service stand-in, with its failures.
#include "firmware/firmware_upload_base.h"

#include "firmware_catalogue_fixture.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <brindlex/machine_name.h>

#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <QFileInfo>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using testsupport::qt::waitUntil;
using State = Vantrell::FirmwareUploadBase::State;

// Drives the upload's state machine through the hooks a real window would implement. start()
// requests the list, the hooks fill it, and buttonClicked() takes whichever step fits the current
// state: download, upload, start over or finish. A package from the catalogue is downloaded first,
// one from disk goes straight to the upload, and the image reaches the service as a file in a
// temporary folder whose path is sent. Answers arrive through the event loop, so tests wait for a
// state or a call and then compare the records. The fixture shares the catalogue server, the log
// and the network access manager.
const char kMachine[] = "Bench Corvela 2X";

const char* name(State state) {
    static const char* const names[] = {"Selection",   "Downloading", "DownloadFailed",
                                        "ResetButton", "Uploading",   "UploadSucceeded",
                                        "UploadFailed"};
    // The state's value is the index, so the texts must stand in the order of the enumerators; a
    // state added in the middle needs its text at the same place.
    return names[state];
}

// The window: records every hook call in order.
class RecordingWindow : public Vantrell::FirmwareUploadBase {
public:
    using FirmwareUploadBase::FirmwareUploadBase;

    // Decides what follows a download: with a button the upload waits in ResetButton for another
    // click, without one it begins at once.
    bool hasResetButton() override { return resetButton; }
    void clearFirmwareList() override {
        calls.push_back("clearFirmwareList");
        list.clear();
    }
    void addFirmware(const FirmwarePackage& package) override {
        calls.push_back("addFirmware " + package.displayName());
        list.push_back(package);
    }
    void firmwareListFinished() override { calls.push_back("firmwareListFinished"); }
    // Kept apart from calls because the number of reports depends on how the data arrives, which
    // would upset the exact comparisons of the call list.
    void downloadProgress(std::uint32_t received, std::uint32_t total) override {
        progress.emplace_back(received, total);
    }
    bool hasSelectedFirmware() override { return selection.has_value(); }
    FirmwarePackage selectedFirmware() override {
        // The text turns up in the log when the button is clicked with nothing selected, which the
        // last test checks.
        if (!selection) throw std::runtime_error("Nothing selected");
        return *selection;
    }
    void stateChanged(State state) override {
        calls.push_back(std::string("stateChanged ") + name(state));
        // States are also kept on their own, so a test can compare the path taken without the list
        // hooks in between.
        states.push_back(state);
    }
    void finish() override { calls.push_back("finish"); }

    // Selects the listed package of that name.
    void select(const std::string& displayName) {
        for (const FirmwarePackage& package : list) {
            // Stores a copy, so the selection survives when starting over clears the list.
            if (package.displayName() == displayName) selection = package;
        }
        // A fatal assertion only leaves the function it is in, so on failure the calling test
        // carries on after select().
        ASSERT_TRUE(selection) << displayName;
    }

    bool resetButton = false;
    std::optional<FirmwarePackage> selection;
    std::vector<std::string> calls;
    std::vector<State> states;
    std::vector<FirmwarePackage> list;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;
};

// The catalogue fixture is a base class, so its members, among them the network access manager
// handed to the window, exist before the members below are made and outlive them.
class FirmwareUploadTest : public ::testing::Test, protected firmwaretest::CatalogueFixture {
protected:
    FirmwareUploadTest() {
        // Transfer folders go below a folder of the test's own, which must
        // be empty again whenever an upload has ended.
        env.set("TMPDIR", temporary.path());
        // Connected before any test body runs, so an upload can be sent as soon as a test reaches
        // that step.
        service->connectToDaemon(*standin.clientAddress());
    }
    ~FirmwareUploadTest() override {
        window.reset();
        service.reset();
    }

    // Starts at Selection and waits until the list is filled.
    void startAndList() {
        // Returns once the list has finished, so tests can select a package right away.
        window->start(web->catalogueUrl(), device, brindlex::MachineName(kMachine));
        ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") > 0; }));
    }
    int count(const std::string& call) const {
        // Compares whole entries, so "addFirmware" has to be counted together with the package's
        // name.
        return static_cast<int>(std::count(window->calls.begin(), window->calls.end(), call));
    }
    bool reaches(State state) {
        // Looks at the current state only. A state that is passed through quickly can be missed
        // here, but it is still recorded in the window's states.
        return waitUntil([&] { return window->state() == state; });
    }
    // The uploads the service received.
    std::vector<standin::RequestRecord> uploads() {
        std::vector<standin::RequestRecord> found;
        for (const auto& record : standin->requests()) {
            if (record.method == "uploadfirmware") found.push_back(record);
        }
        return found;
    }
    // Whether the service has seen everything sent so far and the answers
    // have come through the event loop.
    bool serviceSettled() { return testsupport::qt::sentinelRoundTrip(service->jsonRpc()); }
    std::vector<std::string> transferFolders() const { return temporary.fileNames(); }
    // A package as read from a file on disk.
    static FirmwarePackage diskPackage(const Json::Value& manifest, const std::string& image) {
        // Goes through the real file format, so the package is one held in memory, as after
        // opening a file.
        const std::string bytes = gallerion_standin::packageFileBytes(manifest, image);
        return FirmwarePackage::fromBytes(bytes.data(), bytes.size());
    }

    UsbDescriptor device{firmwaretest::kVendor, firmwaretest::kProduct, "SN-1"};
    testsupport::TempDir temporary{"firmware-transfer"};
    testsupport::ScopedEnv env;
    testsupport::Standin standin;
    // Has to be declared before the window, whose initialiser calls service->jsonRpc(); members
    // are initialised in declaration order.
    std::unique_ptr<brindlex::BrindlexQt> service = std::make_unique<brindlex::BrindlexQt>();
    std::unique_ptr<RecordingWindow> window =
        std::make_unique<RecordingWindow>(service->jsonRpc(), manager);
};

TEST_F(FirmwareUploadTest, UploadsTheChosenCataloguePackageToTheDevice) {
    startAndList();
    // Only the packages for the device, in list order.
    EXPECT_EQ(window->calls,
              (std::vector<std::string>{"clearFirmwareList", "stateChanged Selection",
                                        "addFirmware Scanner 1.4", "addFirmware Scanner 1.10",
                                        "firmwareListFinished"}));
    EXPECT_EQ(window->usbDescriptor().serial, "SN-1");

    window->select("Scanner 1.10");
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::UploadSucceeded));
    // The whole path is compared, so a stray ResetButton or a repeated state would fail.
    EXPECT_EQ(window->states, (std::vector<State>{State::Selection, State::Downloading,
                                                  State::Uploading, State::UploadSucceeded}));

    const std::vector<standin::RequestRecord> received = uploads();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].params["machine_name"].asString(), kMachine);
    const std::string path = received[0].params["firmware_path"].asString();
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).fileName(), "firmware.hex");
    ASSERT_TRUE(received[0].file.has_value());
    EXPECT_EQ(*received[0].file, image("scanner/1.10.vtfw"));
    EXPECT_TRUE(transferFolders().empty());

    ASSERT_FALSE(window->progress.empty());
    // Progress counts the package file as transferred, header and manifest included, not the image
    // alone. packages[1] is Scanner 1.10.
    const std::uint32_t packageSize = static_cast<std::uint32_t>(
        gallerion_standin::packageFileBytes(packages[1].manifest, packages[1].image).size());
    EXPECT_EQ(window->progress.back(), std::make_pair(packageSize, packageSize));
    EXPECT_TRUE(log.contains("Requesting " + packageUrl("scanner/1.10.vtfw")));
    EXPECT_TRUE(log.contains("Firmware download finished"));
    for (const char* state : {"Selection", "Downloading", "Uploading", "UploadSucceeded"}) {
        EXPECT_TRUE(log.contains(std::string("State set to ") + state)) << state;
    }

    // After a success the click asks the window to close through finish() and leaves the state as
    // it is.
    window->buttonClicked();
    EXPECT_EQ(window->calls.back(), "finish");
    EXPECT_EQ(window->state(), State::UploadSucceeded);
}

TEST_F(FirmwareUploadTest, ADeviceWithAResetButtonUploadsOnTheNextClickFromAnOwnerOnlyFolder) {
    window->resetButton = true;
    startAndList();
    window->select("Scanner 1.4");
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::ResetButton));
    // An upload sent too early would still be on its way. Settling first makes the empty list
    // below mean that none was sent.
    ASSERT_TRUE(serviceSettled());
    EXPECT_TRUE(uploads().empty());

    window->buttonClicked();
    // The click changes the state before it returns, without waiting for the service.
    EXPECT_EQ(window->state(), State::Uploading);
    // The answer can only come through the event loop, so the folder is
    // still there while the service reads the file.
    const standin::RequestRecord upload = standin->waitForRequest("uploadfirmware");
    const QFileInfo file(QString::fromStdString(upload.params["firmware_path"].asString()));
    ASSERT_TRUE(file.exists());
    struct stat folder {};
    // Asks for the folder that holds the file, not the file itself.
    ASSERT_EQ(::stat(file.absolutePath().toLocal8Bit().constData(), &folder), 0);
    // The mask drops the file type bits from the mode. 0700 leaves access to the owner and none to
    // group or others.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(transferFolders().size(), 1u);

    // Clicks while it uploads change nothing.
    window->buttonClicked();
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::UploadSucceeded));
    // Gives a second upload caused by the extra clicks time to show up before the count.
    ASSERT_TRUE(serviceSettled());
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_EQ(*uploads()[0].file, image("scanner/1.4.vtfw"));
    EXPECT_FALSE(file.dir().exists());
    EXPECT_TRUE(transferFolders().empty());
}

TEST_F(FirmwareUploadTest, ClicksWhileItDownloadsChangeNothing) {
    startAndList();
    // The server keeps its answer back until release("pkg"), which holds the upload in Downloading
    // for as long as the test needs.
    web->script(Rule::holdUntilReleased(Role::Catalogue, "GET", "/vtfw/scanner/1.10.vtfw", "pkg"));
    window->select("Scanner 1.10");
    window->buttonClicked();
    // The request has reached the server at this point, so the clicks below truly fall within the
    // download.
    ASSERT_TRUE(waitUntil([&] { return web->heldCount("pkg") == 1; }));
    const std::vector<std::string> before = window->calls;
    window->buttonClicked();
    window->buttonClicked();
    // No hook at all may run for these clicks, not even a repeated stateChanged.
    EXPECT_EQ(window->calls, before);
    EXPECT_EQ(window->state(), State::Downloading);

    web->release("pkg");
    ASSERT_TRUE(reaches(State::UploadSucceeded));
    const std::vector<std::string> served = cataloguePaths();
    // One request served shows that the extra clicks did not queue another download.
    EXPECT_EQ(std::count(served.begin(), served.end(), "/vtfw/scanner/1.10.vtfw"), 1);
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(FirmwareUploadTest, StartingOverDropsADownloadUnderWay) {
    startAndList();
    web->script(Rule::holdUntilReleased(Role::Catalogue, "GET", "/vtfw/scanner/1.10.vtfw", "pkg"));
    window->select("Scanner 1.10");
    window->buttonClicked();
    ASSERT_TRUE(waitUntil([&] { return web->heldCount("pkg") == 1; }));
    // Called while the answer is still held, so the new list has to complete without the old
    // download.
    window->start(web->catalogueUrl(), device, brindlex::MachineName(kMachine));
    ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") == 2; }));
    // No reply of the network access manager is left: the download was
    // aborted and deleted, so its answer can start nothing.
    EXPECT_TRUE(waitUntil([&] { return manager.findChildren<QNetworkReply*>().isEmpty(); }));
    // The answer to the dropped download becomes free only now, when it would do harm if anything
    // still listened for it.
    web->release("pkg");
    window->select("Scanner 1.10");
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::UploadSucceeded));
    ASSERT_TRUE(serviceSettled());
    EXPECT_EQ(uploads().size(), 1u);
    // Two downloads were begun but one reached the upload. A leftover from the first would make
    // this 2.
    EXPECT_EQ(std::count(window->states.begin(), window->states.end(), State::Uploading), 1);
}

TEST_F(FirmwareUploadTest, AFailedUploadLeavesNoFolderAndTheNextClickStartsOver) {
    // The service receives the request, file included, and answers with an error, so the upload is
    // recorded although it fails.
    standin->refuse("uploadfirmware");
    startAndList();
    window->select("Scanner 1.10");
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::UploadFailed));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(*uploads()[0].file, image("scanner/1.10.vtfw"));
    EXPECT_TRUE(transferFolders().empty());
    EXPECT_TRUE(log.contains("State set to UploadFailed"));

    // Empties the record so that the comparison below covers the second listing alone.
    window->calls.clear();
    window->buttonClicked();
    // A click is enough to start over: address, device and machine name come from the earlier
    // start().
    EXPECT_EQ(window->state(), State::Selection);
    ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") == 1; }));
    EXPECT_EQ(window->calls,
              (std::vector<std::string>{"clearFirmwareList", "stateChanged Selection",
                                        "addFirmware Scanner 1.4", "addFirmware Scanner 1.10",
                                        "firmwareListFinished"}));
}

TEST_F(FirmwareUploadTest, DownloadsThatGiveNoPackageFailAndTheNextClickStartsOver) {
    Rule dropped = Rule::drop(Role::Catalogue, "GET", "/vtfw/scanner/1.10.vtfw");
    dropped.times = -1;  // the network layer tries once more by itself
    // The logged text shows which failure occurred. "no" is too short to hold the header, so the
    // package reader refuses it; 203 is Qt's ContentNotFoundError, the code for a 404. For the
    // dropped connection only the prefix is checked.
    const struct {
        const char* what;
        Rule rule;
        const char* logged;
    } cases[] = {
        {"not a package", Rule::reply(Role::Catalogue, "GET", "/vtfw/scanner/1.10.vtfw", 200, "no"),
         "FirmwarePackage: invalid pointer"},
        {"not found", Rule::reply(Role::Catalogue, "GET", "/vtfw/scanner/1.10.vtfw", 404),
         "Reply error: 203"},
        {"dropped", dropped, "Reply error: "},
    };
    startAndList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the previous row's rule could answer the request meant for this one.
        web->clearScripts();
        web->script(c.rule);
        log.clear();
        window->select("Scanner 1.10");
        window->buttonClicked();
        ASSERT_TRUE(reaches(State::DownloadFailed));
        EXPECT_FALSE(log.messagesContaining(c.logged).empty()) << log.text();

        // The count grows with each round, so the wait compares against its value just before the
        // click.
        const int listed = count("firmwareListFinished");
        window->buttonClicked();
        EXPECT_EQ(window->state(), State::Selection);
        ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") > listed; }));
    }
    // Settling before the check makes sure that an upload sent by one of the rows would be seen.
    ASSERT_TRUE(serviceSettled());
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(transferFolders().empty());
}

TEST_F(FirmwareUploadTest, AnImageThatDoesNotMatchItsChecksumIsNotUploaded) {
    // The catalogue's entry names another image than its package file holds.
    Json::Value list(Json::arrayValue);
    for (const auto& package : packages) {
        Json::Value entry(Json::objectValue);
        entry["manifest"] = package.manifest;
        entry["path"] = package.path;
        list.append(entry);
    }
    list[1]["manifest"]["sha256"] = firmwaretest::sha256("another image");
    // With the checksum gone from the package's own manifest, a mismatch can only come from the
    // catalogue's entry, so this shows that the entry's checksum is applied to the downloaded
    // image.
    packages[1].manifest.removeMember("sha256");
    gallerion_standin::writePackageFile(folder.filePath(packages[1].path), packages[1].manifest,
                                        packages[1].image);
    // Scripted before startAndList(), which is where the list is requested.
    web->script(Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 200, list.toStyledString()));

    startAndList();
    window->select("Scanner 1.10");
    window->buttonClicked();
    // The package arrives and reads well, so this is a failed upload and not a failed download.
    ASSERT_TRUE(reaches(State::UploadFailed));
    EXPECT_TRUE(log.contains("Firmware image checksum mismatch"));

    // A package file whose own manifest names another image.
    const std::string image = "image on disk";
    // The manifest is made for one image and the package then carries another, so this mismatch
    // lies within the package itself.
    Json::Value own = firmwaretest::manifest("Scanner", {3}, {{firmwaretest::kVendor, 1}}, &image);
    window->selection = diskPackage(own, "changed image");
    window->buttonClicked();  // back to Selection
    window->buttonClicked();
    // Needs no waiting: the image is already in memory, so the check happens within the click.
    EXPECT_EQ(window->state(), State::UploadFailed);

    ASSERT_TRUE(serviceSettled());
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(transferFolders().empty());
    // One message for each of the two mismatches, which shows that the second failure had the same
    // cause.
    EXPECT_EQ(log.messagesContaining("Firmware image checksum mismatch").size(), 2u);
}

TEST_F(FirmwareUploadTest, APackageFromDiskIsUploadedWhenItFitsTheDevice) {
    startAndList();
    const std::string image = "image on disk";
    // Same vendor as the device but another product id, which is enough to be refused.
    Json::Value other = firmwaretest::manifest("Other", {1}, {{firmwaretest::kVendor, 2}});
    window->selection = diskPackage(other, image);
    window->buttonClicked();
    EXPECT_EQ(window->state(), State::UploadFailed);
    EXPECT_TRUE(log.contains("Invalid firmware for machine"));

    window->buttonClicked();  // back to Selection
    Json::Value fits = firmwaretest::manifest("Scanner", {3}, {{firmwaretest::kVendor, 1}});
    // Upper-case hexadecimal names the same checksum.
    fits["sha256"] = QString::fromStdString(firmwaretest::sha256(image)).toUpper().toStdString();
    // Set after the click that starts over, and unaffected by the list that is still being
    // fetched.
    window->selection = diskPackage(fits, image);
    window->states.clear();
    window->buttonClicked();
    ASSERT_TRUE(reaches(State::UploadSucceeded));
    // There is no Downloading here, because a package held in memory has nothing to fetch.
    EXPECT_EQ(window->states, (std::vector<State>{State::Uploading, State::UploadSucceeded}));
    // One upload in all: the package that did not fit never reached the service.
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(*uploads()[0].file, image);
    EXPECT_TRUE(transferFolders().empty());
}

TEST_F(FirmwareUploadTest, StartingAgainWhileTheListIsPendingFillsTheListOnce) {
    // Holding the list back keeps the first update unfinished while start() is called again.
    web->script(Rule::holdUntilReleased(Role::Catalogue, "GET", "/vtfw/list.json", "list"));
    window->start(web->catalogueUrl(), device, brindlex::MachineName(kMachine));
    ASSERT_TRUE(waitUntil([&] { return web->heldCount("list") == 1; }));
    window->start(web->catalogueUrl(), device, brindlex::MachineName(kMachine));
    // The second start() does not fetch another list; the one already under way fills the window.
    EXPECT_TRUE(log.contains("Update already in progress"));
    web->release("list");
    ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") > 0; }));
    // The next list comes after anything the refused update could give.
    window->buttonClicked();  // nothing selected: logged, nothing changes
    EXPECT_TRUE(log.contains("Nothing selected"));
    // With nothing selected the click is logged and the state stays, so the user can still choose
    // a package.
    EXPECT_EQ(window->state(), State::Selection);
    window->start(web->catalogueUrl(), device, brindlex::MachineName(kMachine));
    ASSERT_TRUE(waitUntil([&] { return count("firmwareListFinished") == 2; }));
    EXPECT_EQ(count("addFirmware Scanner 1.10"), 2);
    // start() was called three times and clears the list each time, also when its update is
    // refused. Two lists arrived, hence two entries of Scanner 1.10 but three clears.
    EXPECT_EQ(count("clearFirmwareList"), 3);
}

}  // namespace
