// The scanner's firmware: the check on connection against a firmware
// catalogue served by the web stand-in, and the update step through to the
// service stand-in's upload.

#include "firmware_catalogue_fixture.h"
#include "scan_scanner_fixture.h"

#include <scan/firmware_check.h>
#include <scan/firmware_upload_step_widget.h>
#include <scan/side_bar.h>
#include <scan/velmarine_selection.h>

#include <firmware/firmware_settings.h>
#include <network/certificate_authorities.h>
#include <view/close_handler.h>

#include <gallerion_standin/catalogue.h>

#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>
#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <standin/answer.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using scantest::visibleButton;
using scantest::visibleLabels;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// The ids that package() declares unless told otherwise. They have to be the ones the simulated
// scanner reports, or the default packages would not fit it; tests that need a misfit pass 0x9999
// as the vendor part.
constexpr std::uint16_t kVid = 0x23C1;
constexpr std::uint16_t kPid = 0xB404;

// The lengths are given because the literals contain zero bytes, at which a plain C string would
// end: 12 counts the colon, eight digits, the zero byte, CR and LF. With the 0xff and the lone LF
// at the end, a download or upload that treats the image as text changes it and fails the byte
// comparison.
std::string image(const std::string& name) {
    return std::string(":10000000\0\r\n", 12) + name + std::string("\xff\x00\n", 3);
}

// Builds a catalogue entry whose image is derived from its path. The version must have at least
// one part, since back() is taken. A non-null checksummed replaces the bytes the manifest is made
// from, so that manifest and image no longer agree.
gallerion_standin::CataloguePackage package(const std::string& product,
                                            const std::vector<unsigned>& version,
                                            std::uint16_t vid = kVid,
                                            const std::string* checksummed = nullptr) {
    // Velmarine 1.2.10 gives "Velmarine-3-10.vtfw": the product, the number of parts and the last
    // part. Packages in one catalogue have to differ in one of these, or they would share a path.
    const std::string path = product + "-" + std::to_string(version.size()) + "-" +
                             std::to_string(version.back()) + ".vtfw";
    const std::string bytes = image(path);
    return {
        firmwaretest::manifest(product, version, {{vid, kPid}}, checksummed ? checksummed : &bytes),
        bytes, path};
}

// The scanner record's firmware version as an array of numbers: 1, 2, 3 becomes [1, 2, 3].
Json::Value scannerWithVersion(int major, int minor, int patch) {
    Json::Value record(Json::objectValue);
    record["firmware_version"] = Json::Value(Json::arrayValue);
    for (int n : {major, minor, patch}) record["firmware_version"].append(n);
    return record;
}

// The scanner fixture with a firmware catalogue of the packages given.
class ScanFirmwareTest : public ::testing::Test {
protected:
    // Has to run before a test touches fixture or web, which are null until then. The order
    // counts: the catalogue is written before the server that reads it starts, and the scanner's
    // context exists before its settings are given the url.
    void serve(const std::vector<gallerion_standin::CataloguePackage>& packages,
               const Json::Value& scanner = scannerWithVersion(1, 2, 3)) {
        gallerion_standin::writeCatalogue(catalogue.path(), packages);
        web = std::make_unique<testsupport::WebStandin>(gallerion_standin::Scenario::defaults(),
                                                        catalogue.path());
        // The web server's certificate comes from its own authority, which has to be trusted
        // before the first catalogue request, or the connection would be refused.
        ASSERT_TRUE(network::trustCertificateAuthorities(
            {QString::fromStdString(web->caCertificatePath())}));
        fixture = std::make_unique<scantest::ScannerFixture>(scanner);
        // Tests create the check or the step after serve() has returned, so they find this url
        // already set.
        fixture->context->firmwareSettings().url.setValue(
            QString::fromStdString((*web)->catalogueUrl()));
    }

    // Members are destroyed in reverse: the fixture first, then the server it talks to, then the
    // folder that server reads.
    testsupport::TempDir catalogue{"scan-firmware-catalogue"};
    std::unique_ptr<testsupport::WebStandin> web;
    std::unique_ptr<scantest::ScannerFixture> fixture;
};

// The check, with the dialog's text and the answer given.
struct CheckCase {
    const char* name;
    std::vector<gallerion_standin::CataloguePackage> packages;
    std::optional<QString> offered;  // the dialog's message, when one is shown
};

TEST_F(ScanFirmwareTest, TheCheckOffersOnlyANewerFittingPackage) {
    const std::string otherChecksum = firmwaretest::sha256("x");
    const CheckCase cases[] = {
        {"newer by number, not by text",
         {package("Velmarine", {1, 2, 4}), package("Velmarine", {1, 2, 10})},
         QStringLiteral("<p>Vantrell Velmarine version 1.2.10 is now available.</p><p>We "
                        "recommend that you update your firmware now.</p>")},
        {"longer",
         {package("Velmarine", {1, 2, 3, 1})},
         QStringLiteral("<p>Vantrell Velmarine version 1.2.3.1 is now available.</p><p>We "
                        "recommend that you update your firmware now.</p>")},
        {"equal versions: the first listed",
         {package("First", {2, 0}), package("Second", {2, 0})},
         QStringLiteral("<p>Vantrell First version 2.0 is now available.</p><p>We recommend that "
                        "you update your firmware now.</p>")},
        {"catalogue text is no markup",
         {package("<b>Bold</b>", {3})},
         QStringLiteral("<p>Vantrell &lt;b&gt;Bold&lt;/b&gt; version 3 is now available.</p><p>We "
                        "recommend that you update your firmware now.</p>")},
        {"equal", {package("Velmarine", {1, 2, 3})}, std::nullopt},
        {"older", {package("Velmarine", {1, 2, 2}), package("Newer", {9}, 0x9999)}, std::nullopt},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.packages);
        Scan::SideBar sideBar(*fixture->context);
        QString shown;
        ModalAnswerer answers;
        // An answer is scripted just for the cases that expect a dialog. The others require the
        // list of shown dialogs to stay empty.
        if (c.offered) {
            answers.run([&](QWidget* dialog) {
                EXPECT_EQ(dialog->windowTitle(), "New Firmware Available");
                // The message is told from the dialog's other labels by its leading paragraph tag
                // and kept for the comparison after the dialog is gone.
                for (QLabel* label : dialog->findChildren<QLabel*>()) {
                    if (label->text().startsWith("<p>")) shown = label->text();
                }
                EXPECT_TRUE(ModalAnswerer::clickCaption(dialog, "Update Later"));
            });
        }
        {
            // Constructing the check starts it. The awaited log line proves that versions were
            // compared; settle() then leaves room for further effects before the check goes out of
            // scope.
            Scan::FirmwareCheck check(*fixture->context, sideBar, nullptr);
            ASSERT_TRUE(
                waitUntil([&] { return fixture->log.contains("Firmware check: current="); }));
            fixture->settle();
        }
        // Nothing pending means that the scripted answer was really used.
        EXPECT_EQ(answers.pending(), 0);
        if (c.offered) {
            EXPECT_EQ(shown, *c.offered);
            EXPECT_TRUE(fixture->log.contains("Showing NewerFirmwareAvailableDialog"));
            EXPECT_TRUE(fixture->log.contains("User chose to ignore firmware update"));
        } else {
            EXPECT_TRUE(answers.shown().empty());
            EXPECT_FALSE(fixture->log.contains("Showing NewerFirmwareAvailableDialog"));
        }
        fixture.reset();
        web.reset();
    }
}

TEST_F(ScanFirmwareTest, WithoutAFittingPackageTheCheckOnlyLogs) {
    // Version 9 would win on its number, so silence here comes from the device ids alone.
    serve({package("Other", {9}, 0x9999)});
    Scan::SideBar sideBar(*fixture->context);
    ModalAnswerer answers;
    Scan::FirmwareCheck check(*fixture->context, sideBar, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return fixture->log.contains("No firmware found for this machine"); }));
    fixture->settle();
    // This line belongs to the version comparison, which must not be reached when no package fits.
    EXPECT_FALSE(fixture->log.contains("Firmware check: current="));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ScanFirmwareTest, ANegativeVersionNumberIsLoggedAndChecksNothing) {
    // Version 9 fits and is newer than any version the scanner could sensibly be on here, so a
    // check that went on despite the bad number would offer it.
    serve({package("Velmarine", {9})});
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Result;
    answer.result = Json::Value(Json::arrayValue);
    // The scanner now answers [1, -2, 3]. The answer is set before the check is constructed, so
    // the check's question already gets it. The -2 cannot become an unsigned version part, and
    // that failure has to end in the log.
    for (int n : {1, -2, 3}) answer.result.append(n);
    (*fixture->standin)->setAnswer("get_velmarine_version", answer);
    Scan::SideBar sideBar(*fixture->context);
    ModalAnswerer answers;
    Scan::FirmwareCheck check(*fixture->context, sideBar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return fixture->log.contains("bad numeric conversion"); }));
    fixture->settle();
    EXPECT_FALSE(fixture->log.contains("Firmware check: current="));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(ScanFirmwareTest, UpdateNowMovesTheSideBarToTheFirmwareUpdate) {
    serve({package("Velmarine", {2})}, [] {
        Json::Value record = scannerWithVersion(1, 0, 0);
        record["user_calibration"] = true;
        return record;
    }());
    Scan::SideBar sideBar(*fixture->context);
    // The side bar is put on its first step before the check starts, so the later change of page
    // comes from the dialog's button.
    sideBar.moveToStart();
    ModalAnswerer answers;
    answers.pressCaption("Update Now");
    Scan::FirmwareCheck check(*fixture->context, sideBar, nullptr);
    ASSERT_TRUE(answers.waitForShown());
    auto* stack = sideBar.findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    // The page may change only after the dialog has closed, hence the wait. The type of the
    // stack's current widget tells which step is showing.
    ASSERT_TRUE(waitUntil([&] {
        return qobject_cast<Scan::FirmwareUploadStepWidget*>(stack->currentWidget()) != nullptr;
    }));
}

// Adds the update step to the catalogue fixture. Tests call serve() first and startStep() next,
// because the step is built on the context that serve() creates.
class ScanFirmwareUpdateTest : public ScanFirmwareTest {
protected:
    // Starts the step and waits until the catalogue and the scanner answered.
    void startStep() {
        step = std::make_unique<Scan::FirmwareUploadStepWidget>(*fixture->context);
        QObject::connect(step.get(), &Scan::StepWidget::finished,
                         [this] { events.push_back("finished"); });
        step->start();
        // Nothing can be chosen before the catalogue is read.
        EXPECT_FALSE(visibleButton(*step, "&NEXT")->isEnabled());
        // Two independent answers are awaited: the label needs the scanner's version, the button
        // needs the catalogue. The button pointer is tested before use because the lookup finds
        // visible buttons and may come back null. On a timeout the visible labels are printed.
        ASSERT_TRUE(waitUntil([&] {
            return visibleLabels(*step).contains("Velmarine Firmware 1.2.3") &&
                   visibleButton(*step, "&NEXT") && visibleButton(*step, "&NEXT")->isEnabled();
        })) << visibleLabels(*step).join(" | ").toStdString();
    }
    // Waits for a label whose whole text is the title, since a string list's contains() compares
    // complete entries. Returns false when the wait runs out.
    bool titled(const char* title) {
        return waitUntil([&] { return visibleLabels(*step).contains(title); });
    }

    // As a member of the derived class the step is destroyed before the base's fixture, whose
    // context it uses.
    std::unique_ptr<Scan::FirmwareUploadStepWidget> step;
    std::vector<std::string> events;
};

TEST_F(ScanFirmwareUpdateTest, TheChosenPackageIsDownloadedAndItsImageUploaded) {
    // Kept aside so that its image can be compared with the upload. 1.3 is newer than the
    // scanner's 1.2.3, 1.1 is older and listed first; the test touches no chooser, so the step has
    // to preselect the newest itself.
    const auto newest = package("Velmarine", {1, 3});
    serve({package("Velmarine", {1, 1}), newest});
    startStep();
    EXPECT_TRUE(visibleLabels(*step).contains("Update Firmware"));
    EXPECT_TRUE(visibleLabels(*step).contains("Velmarine"));  // the scanner's name
    EXPECT_TRUE(visibleLabels(*step).contains("<p>Release Notes:<p>Release notes of Velmarine"));

    visibleButton(*step, "&NEXT")->click();
    ASSERT_TRUE(titled("Update Complete")) << fixture->log.text();
    EXPECT_TRUE(visibleLabels(*step).contains(
        "Succesfully updated the firmware on your Vantrell Velmarine."));
    const std::vector<standin::RequestRecord> uploads = fixture->requests("uploadfirmware");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].params["machine_name"].asString(), fixture->machineName());
    ASSERT_TRUE(uploads[0].file.has_value());
    // Compares the bytes, zero byte and line ends included, with what the catalogue served.
    EXPECT_EQ(*uploads[0].file, newest.image);
    // Closing is allowed again once the upload is over.
    EXPECT_TRUE(fixture->context->closeHandler().allowClose(nullptr));

    visibleButton(*step, "&CONTINUE")->click();
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
}

TEST_F(ScanFirmwareUpdateTest, WhileUploadingNeitherTheStepNorTheWindowCanBeLeft) {
    serve({package("Velmarine", {1, 3})});
    // The service takes the upload request and never replies, which holds the step in its
    // uploading state for the checks below.
    standin::Answer silent;
    silent.kind = standin::Answer::Kind::Silent;
    (*fixture->standin)->setAnswer("uploadfirmware", silent);
    startStep();
    visibleButton(*step, "&NEXT")->click();
    ASSERT_TRUE(titled("Updating Firmware..."));
    // The title alone is not enough: the package is downloaded first, so the test waits until the
    // upload request has really arrived.
    ASSERT_TRUE(waitUntil([&] { return !fixture->requests("uploadfirmware").empty(); }));

    ModalAnswerer answers;
    // Two answers, one for the message from the close handler and one for the message from
    // cancel().
    answers.reject().reject();
    QWidget window;
    EXPECT_FALSE(fixture->context->closeHandler().allowClose(&window));
    EXPECT_EQ(step->cancel(), Scan::StepWidget::Refused);
    ASSERT_EQ(answers.shown().size(), 2u);
    for (const auto& shown : answers.shown()) {
        EXPECT_EQ(shown.title, "Firmware upload in progress");
        EXPECT_EQ(shown.text, "This operation cannot be canceled. Please wait for it to complete.");
    }
    EXPECT_TRUE(step->isRunning());
    // Unplugging the scanner does not end it either.
    (*fixture->standin)->detachScanner("ttyACM0");
    // The context has to notice the unplugging first; otherwise the step would still be running
    // simply because nothing had reached it.
    ASSERT_TRUE(waitUntil([&] { return !fixture->context->velmarineSelection().isConnected(); }));
    EXPECT_TRUE(step->isRunning());
}

TEST_F(ScanFirmwareUpdateTest, APackageWhoseChecksumDoesNotMatchIsNeverUploaded) {
    const std::string other = firmwaretest::sha256("another image");
    // The manifest is made from other instead of the image, so the download succeeds and the
    // comparison afterwards fails.
    serve({package("Velmarine", {1, 3}, kVid, &other)});
    startStep();
    visibleButton(*step, "&NEXT")->click();
    ASSERT_TRUE(titled("Update Failed")) << fixture->log.text();
    // Gives an upload sent by mistake time to be recorded before its absence is checked.
    fixture->settle();
    EXPECT_TRUE(fixture->requests("uploadfirmware").empty());
    EXPECT_TRUE(visibleButton(*step, "&RETRY"));
    EXPECT_TRUE(fixture->log.contains("Firmware image checksum mismatch"));
}

TEST_F(ScanFirmwareUpdateTest, ABrowsedPackageIsAddedOnlyWhenItFitsTheScanner) {
    serve({package("Velmarine", {1, 3})});
    startStep();
    const QString start = fixture->context->firmwareSettings().defaultBrowsePath.value();
    // Writes a version 7 package file. This happens after the step has read the catalogue, so the
    // package can reach the step just by browsing.
    const auto writePackage = [&](const char* name, std::uint16_t vid) {
        const auto p = package(name, {7}, vid);
        const std::string path = catalogue.write(
            std::string(name) + ".vtfw", gallerion_standin::packageFileBytes(p.manifest, p.image));
        return QString::fromStdString(path);
    };
    const QString other = writePackage("Other", 0x9999);
    const QString fitting = writePackage("Local", kVid);
    testsupport::qt::ScriptedFileDialogs dialogs;
    // Choices are used in order: the first click on Browse gets the file for the other device, the
    // second gets the fitting one. The single scripted rejection closes the message about the
    // first.
    dialogs.choose(other).choose(fitting);
    ModalAnswerer answers;
    answers.reject();

    visibleButton(*step, "&Browse...")->click();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().title, "Firmware file is for a different type of device");
    // A refused file leaves both the remembered browse path and the chooser as they were.
    EXPECT_EQ(fixture->context->firmwareSettings().defaultBrowsePath.value(), start);
    auto* chooser = step->findChild<QComboBox*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->count(), 1);

    visibleButton(*step, "&Browse...")->click();
    // The path remembered is that of the chosen file itself, not of its folder.
    EXPECT_EQ(fixture->context->firmwareSettings().defaultBrowsePath.value(), fitting);
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i) items << chooser->itemText(i);
    // The browsed package stands after the catalogue's, although 7 is the higher version.
    EXPECT_EQ(items, (QStringList{"Velmarine 1.3", "Local 7"}));
}

TEST_F(ScanFirmwareUpdateTest, UnpluggingTheScannerBeforeTheUploadCancelsTheStep) {
    serve({package("Velmarine", {1, 3})});
    startStep();
    std::vector<std::string> ends;
    // Unlike the unplugging during an upload, nothing is at risk yet, so the step gives up by
    // itself and reports canceled.
    QObject::connect(step.get(), &Scan::StepWidget::canceled, [&] { ends.push_back("canceled"); });
    (*fixture->standin)->detachScanner("ttyACM0");
    ASSERT_TRUE(waitUntil([&] { return !ends.empty(); }));
    EXPECT_FALSE(step->isRunning());
}

}  // namespace
