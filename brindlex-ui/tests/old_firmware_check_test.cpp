/*
 * Checks which attached printers bring up the old-firmware warning and what its buttons lead to.
 * Each test describes printers in a scenario, has start connect a service and build the widget
 * factory, and then calls enableOldFirmwareCheck, which examines the printers already there and
 * those that join later. The results are read from the windows actually open: warningTexts
 * collects the message boxes, answerAll clicks a button in each, and the upload dialogs are looked
 * up in the same way. Versions are given as numbers, 509 standing for 5.9.
 */
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_home.h>
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/firmware_upload/firmware_upload_dialog.h>
#include <brindlex-ui/firmware_upload/old_firmware_check.h>

#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Type names as the printers report them. The warnings are expected to use other names, "Vantrell
// Quintor" and "Vantrell Quintor (Dual)", so the tests cover that translation as well.
const char* const kQuintor = "Quintor Single, Feedwise Mk6 or Mk7";
const char* const kQuintorDual = "Quintor Dual, Feedwise  Mk6 or Mk7";

// The complete text, compared as a whole, so any change to the wording of the warning has to be
// made here too.
std::string warning(const std::string& model, const std::string& version) {
    return "Your " + model + " is running firmware version " + version +
           ". Some features of Loomstead are not compatible with your firmware, and print "
           "quality has been greatly improved with our latest firmware. We recommend that you "
           "upgrade your firmware now.";
}

// Looks at the windows open at the moment of the call; a list obtained earlier may hold boxes that
// have since been closed.
std::vector<brindlex::MessageBox*> warnings() {
    return machines::openWindows<brindlex::MessageBox>();
}

std::vector<std::string> warningTexts() {
    std::vector<std::string> texts;
    for (brindlex::MessageBox* box : warnings()) {
        EXPECT_EQ(box->title(), "New firmware available");
        texts.push_back(box->text().toStdString());
    }
    // The order of the open windows is no part of the behaviour under test, so the texts are
    // sorted. An expected list with several entries must be sorted too before it is compared.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The range is evaluated once, before the first click, so boxes that close while the loop runs do
// not disturb it.
void answerAll(const char* buttonText) {
    for (brindlex::MessageBox* box : warnings()) machines::button(box, buttonText)->click();
}

// A free port on which "connect" attaches a Corvela 2 with firmware 5.9.
Json::Value portWithOldPrinter() {
    Json::Value port = machines::port("COM9", "Spare");
    port["printer"] = machines::printer("Late", "The Corvela 2", 1, "COM9", 509);
    return standin::Scenario::completePort(port, "spare");
}

class OldFirmwareCheckTest : public testing::Test {
protected:
    // Each test must call this before enabling the check, as fixture and factory are null until
    // then. The factory comes last because it is built on the fixture's service.
    void start(standin::Scenario scenario) {
        fixture = std::make_unique<test::ServiceFixture>(std::move(scenario));
        fixture->connect();
        factory = std::make_unique<brindlex::WidgetFactory>(*fixture->service);
    }

    // Runs before the members are destroyed, so windows left over from a failed assertion go while
    // the service and the factory still exist.
    void TearDown() override {
        answerAll("&Not Now");
        for (auto* dialog : machines::openWindows<brindlex::ui::FirmwareUploadDialog>()) {
            delete dialog;
        }
    }

    void connectPort(const std::string& name) {
        fixture->service->connectToPort(fixture->service->portFromName(name));
    }

    // Members are destroyed in reverse order: the factory goes before the fixture whose service it
    // was given, and the settings before the home directory that holds their file.
    testsupport::ScopedHome home;
    QSettings settings{QString::fromStdString(home.filePath("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<test::ServiceFixture> fixture;
    std::unique_ptr<brindlex::WidgetFactory> factory;
};

TEST_F(OldFirmwareCheckTest, WarnsAboutEveryAttachedPrinterWithOldFirmware) {
    // Old by its version number, 3.0, but unable to print and without a name. It must bring up no
    // warning, so its absence from the expected list is part of the test.
    Json::Value archetype = machines::printer("corvela_2", "The Corvela 2", 1, "", 300);
    archetype["canPrint"] = false;
    archetype.removeMember("name");
    // The limits differ by model, and the rows sit on both sides of each: 5.9 and 6.0 for the
    // Corvela 2, 4.0 and 4.1 for the single Quintor, 5.0 and 5.1 for the dual. A version of 0
    // brings no warning.
    start(machines::scenario({
        machines::printer("C2 5.9", "The Corvela 2", 1, "COM1", 509),
        machines::printer("C2 6.0", "The Corvela 2", 1, "COM2", 600),
        machines::printer("Q 3.9", kQuintor, 1, "COM3", 309),
        machines::printer("Q 4.0", kQuintor, 1, "COM4", 400),
        machines::printer("Q 4.1", kQuintor, 1, "COM5", 401),
        machines::printer("QD 5.0", kQuintorDual, 2, "COM6", 500),
        machines::printer("QD 5.1", kQuintorDual, 2, "COM7", 501),
        machines::printer("No version", "The Corvela 2X", 2, "COM8", 0),
        standin::Scenario::completePrinter(archetype, "archetype"),
    }));
    brindlex::enableOldFirmwareCheck(*fixture->service, factory.get(), &settings);

    std::vector<std::string> expected = {
        warning("Vantrell Corvela 2", "5.9"),
        warning("Vantrell Quintor", "3.9"),
        warning("Vantrell Quintor", "4.0"),
        warning("Vantrell Quintor (Dual)", "5.0"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warningTexts(), expected);

    // "Not now" opens nothing.
    answerAll("&Not Now");
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(machines::openWindows<brindlex::ui::FirmwareUploadDialog>().empty());
}

TEST_F(OldFirmwareCheckTest, APrinterAddedLaterIsCheckedAndUpgradeOpensItsUploadDialogOnce) {
    start(machines::scenario({}, {portWithOldPrinter()}));
    brindlex::enableOldFirmwareCheck(*fixture->service, factory.get(), &settings);
    EXPECT_TRUE(warnings().empty());

    connectPort("COM9");
    ASSERT_TRUE(testsupport::qt::waitUntil([] { return warnings().size() == 1; }));
    EXPECT_EQ(warningTexts(), std::vector<std::string>{warning("Vantrell Corvela 2", "5.9")});
    answerAll("&Upgrade Firmware...");
    auto dialogs = machines::openWindows<brindlex::ui::FirmwareUploadDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->windowTitle(), "Upload Firmware - The Corvela 2");

    // Removed and added again, the printer is warned about again; the second
    // upgrade raises the dialog already open.
    fixture->service->disconnectFromPort("Late");
    connectPort("COM9");
    ASSERT_TRUE(testsupport::qt::waitUntil([] { return warnings().size() == 1; }));
    answerAll("&Upgrade Firmware...");
    // Compares pointers, so it holds only if the very same dialog is still the single one open.
    EXPECT_EQ(machines::openWindows<brindlex::ui::FirmwareUploadDialog>(), dialogs);
}

TEST_F(OldFirmwareCheckTest, NoWarningOnceTheUserAskedNotToSeeItAgain) {
    // Stored before the check is enabled, because the first printer is already attached and is
    // examined at that moment.
    settings.setValue("MessageBox/skipWarningForOldFirmware", true);
    start(machines::scenario({machines::printer("C2 5.9", "The Corvela 2", 1, "COM1", 509)},
                             {portWithOldPrinter()}));
    testsupport::LogCapture log;
    brindlex::enableOldFirmwareCheck(*fixture->service, factory.get(), &settings);
    connectPort("COM9");
    // Nothing visible is expected to happen, so there is no window to wait for; this lets the
    // connection take effect before the absence of warnings is checked.
    ASSERT_TRUE(fixture->sentinel());
    EXPECT_TRUE(warnings().empty());
    // Both printers were found old; their warnings were skipped.
    EXPECT_EQ(log.messagesContaining("Skipping message box").size(), 2u);
}

}  // namespace
