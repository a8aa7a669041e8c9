/*
 * Holds the expected content of the application's messages in one table and compares every row
 * with the box that is really shown. Each row carries a factory that builds its message under a
 * given parent and settings store; the main test shows that box modally once for each of its
 * buttons, with a ModalAnswerer pressing the button and recording what was on screen. Separate
 * tests look at the address in a rich text link, at answers given by keyboard, and at messages
 * that are silenced through the settings. The fixture gives each test its own parent widget and
 * temporary directory, so stored flags don't pass from one test to another.
 */
#include "brindlex-ui/core/copyable_label.h"
#include "brindlex-ui/core/messages.h"

#include <testsupport/qt/modal_answerer.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Icon = QMessageBox::Icon;
using Factory = std::function<brindlex::MessageBox*(QWidget*, QSettings*)>;

// One button as the user should see it. The order of these in a row matters, since captions are
// compared as a list from first to last.
struct ExpectedButton {
    // Includes the & that marks the shortcut letter, because the box is both pressed and compared
    // by this exact text.
    const char* caption;
    // Has to come back both from finishCode and from the finished signal. In the table a button
    // captioned "&Cancel" has code 0 wherever it appears.
    int code;
    // Exactly one button in a row may set this, as MessageBox refuses a list with no default or
    // with two.
    bool isDefault;
};

// One message with everything checked on it. The fields are filled by position, so a new field
// belongs at the end with a default value, or every row has to change.
struct Expected {
    // Shown when a check fails, and also used as the name of the row's settings file, so it should
    // be unique and fit for a file name.
    const char* name;
    // Returns a box that the caller has to delete. A message without a don't-show-again setting
    // ignores the second argument.
    Factory make;
    QString title;
    // The complete text, or only its beginning when richWithLink is set.
    QString text;
    std::vector<ExpectedButton> buttons;
    Icon icon;
    const char* key;            // null: no don't-show-again setting
    bool richWithLink = false;  // the text is followed by a link to the maker's site
    // The end of the text after the link address. It must be given whenever richWithLink is set,
    // because the test then compares it with the end of the shown text.
    const char* linkTail = nullptr;
};

// Shared by the messages that can only be acknowledged. Its single button is the default and has
// code 0, the same value that a skipped box gives.
const std::vector<ExpectedButton> OK{{"&OK", 0, true}};

// Expands to the first two fields of a row, the name and the factory, so a row that uses it goes
// on with the title. The message object is a temporary that is gone when the lambda returns; only
// the pointer to its box is handed on, so the message must not delete the box.
#define PLAIN(Name) #Name, [](QWidget * p, QSettings*) { return message::Name(p).box; }
// As PLAIN, for messages with one argument before the parent. The lambda captures nothing, so arg
// has to be a literal or a constant, not a local variable.
#define WITH_ARG(Name, arg) #Name, [](QWidget * p, QSettings*) { return message::Name(arg, p).box; }
// The # operator takes its argument before macros are expanded, so SAVING(ENOSPC) is named
// "ErrorSavingModel ENOSPC", while the call in the body receives the number behind ENOSPC.
#define SAVING(error)                                                         \
    "ErrorSavingModel " #error, [](QWidget* p, QSettings*) {                  \
        return message::ErrorSavingModel("/home/u/cube.zaziv", error, p).box; \
    }

// The whole catalogue: wording, buttons with codes and default, icon and key.
const std::vector<Expected>& catalogue() {
    // Built on the first call and kept for the whole run. A row gives name and factory, title,
    // text, buttons, icon and key. The last two fields are left out except by MaterialPCLAlert and
    // BackgroundServiceUnavailable, whose texts end in a link. Three messages have a key and so a
    // check box: DualExtrusionHelp, MaterialPCLAlert and OldFirmwareCheck. The default is not
    // always the first button or the one with code 0: SaveBeforeClosing defaults to its third
    // button, code 1, while ConfirmCustomProfileDelete defaults to keeping the profile.
    static const std::vector<Expected> rows = {
        {PLAIN(FileNotFound), "File not found", "The input file no longer exists.", OK,
         Icon::Critical, nullptr},
        {PLAIN(ModelBoundingBoxIsEmpty), "Unreadable file",
         "This file could not be loaded. It may be an unsupported file format.", OK, Icon::Critical,
         nullptr},
        {PLAIN(ModelIsTiny),
         "Scale up object?",
         "This object seems very small. It may have been designed in inches. Would you like to "
         "scale it to mm?",
         {{"Keep Size", 0, false}, {"Rescale Object", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(ResizeModel),
         "Object too large",
         "This object is too large for the current build volume. Do you want to scale it to fit?",
         {{"Don't Scale", 0, false}, {"Scale to Fit", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(PutOnPlatform),
         "Put object on platform?",
         "This object is off the platform. Do you want to put it on the platform?",
         {{"Keep Position", 0, false}, {"Move to Platform", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(PutOnPlatformZ),
         "Put object on platform?",
         "This object is off the platform. Do you want to move it vertically to the platform?",
         {{"Keep Position", 0, false}, {"Move to Platform", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(ZazivFileVersionError), "Zaziv File Version Error",
         "This thing file is from a newer version of loomstead. Please update your Loomstead and "
         "try again.",
         OK, Icon::Warning, nullptr},
        {PLAIN(ObjectsUpdated), "Objects updated",
         "Your objects have been updated. Please check that they are still arranged correctly, "
         "then click Make It to print.",
         OK, Icon::Warning, nullptr},
        {PLAIN(SaveBeforeClosing),
         "Save changes to this file before closing?",
         "Closing without saving will discard any changes since the last save.",
         {{"Close &without Saving", 2, false}, {"&Cancel", 0, false}, {"&Save", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(SaveBeforeOpening),
         "Save changes to this file before opening another one?",
         "Opening a file without saving will discard any changes since the last save.",
         {{"&Discard Changes", 2, false}, {"&Cancel", 0, false}, {"&Save", 1, true}},
         Icon::Question,
         nullptr},
        {WITH_ARG(ErrorSavingModel, "/home/u/cube.zaziv"), "Error saving \"/home/u/cube.zaziv\"",
         "Ensure that you have permission to save files in that location.", OK, Icon::Critical,
         nullptr},
        // A failed save says what the system said.
        {SAVING(EACCES), "Error saving \"/home/u/cube.zaziv\"",
         "Ensure that you have permission to save files in that location.", OK, Icon::Critical,
         nullptr},
        {SAVING(ENOSPC), "Error saving \"/home/u/cube.zaziv\"",
         "There is no space left on the disk. Free some space or save to another location.", OK,
         Icon::Critical, nullptr},
        {SAVING(EROFS), "Error saving \"/home/u/cube.zaziv\"",
         "That location is read-only. Save to another location.", OK, Icon::Critical, nullptr},
        {SAVING(ENAMETOOLONG), "Error saving \"/home/u/cube.zaziv\"",
         "The system said: File name too long.", OK, Icon::Critical, nullptr},
        {"ThingsFolderUnavailable",
         [](QWidget* p, QSettings*) {
             // Two arguments come before the parent, so the macros don't fit. The log path
             // contains %1, which has to appear in the text as it stands and must not be taken for
             // a place to fill in.
             return message::ThingsFolderUnavailable("/home/u/My Things", "/tmp/%1 Logs", p).box;
         },
         "Cannot make the folder \"/home/u/My Things\"",
         "Something that is no folder has its name, so examples, custom profiles and logs cannot "
         "be kept there. This run's log is kept in \"/tmp/%1 Logs\".",
         OK, Icon::Warning, nullptr},
        {"ThingsFolderUnavailable without a log",
         [](QWidget* p, QSettings*) {
             // The second argument decides the last sentence: in this row it says that no log is
             // kept, where the row above quotes a path.
             return message::ThingsFolderUnavailable("/home/u/My Things", "", p).box;
         },
         "Cannot make the folder \"/home/u/My Things\"",
         "Something that is no folder has its name, so examples, custom profiles and logs cannot "
         "be kept there. This run keeps no log.",
         OK, Icon::Warning, nullptr},
        {WITH_ARG(FileChooserOverwriteConfirm, "cube.stl"),
         "A file named \"cube.stl\" already exists",
         "Do you want to replace it?",
         {{"&Cancel", 0, true}, {"&Replace", 1, false}},
         Icon::Question,
         nullptr},
        {WITH_ARG(FilenameTooLongForPrinter, "short.x3g"),
         "This filename is too long to show on your Vantrell",
         "To view this file on your Vantrell you must use a file name no longer than 30 "
         "characters. Shorten the name to \"short.x3g\"?",
         {{"&Cancel", 0, true}, {"&Save", 1, false}},
         Icon::Question,
         nullptr},
        {PLAIN(ImageLoadFailed), "The selected image couldn't be opened",
         "Check that you have permission to open the file.", OK, Icon::Critical, nullptr},
        {"DualExtrusionHelp",
         [](QWidget* p, QSettings* s) { return message::DualExtrusionHelp(p, s).box; },
         "Dual Extrusion",
         "This is a dual extrusion Zaziv. Click 'Learn More' to learn how to use dual extrusion.",
         {{"&Learn More", 2, false}, {"&OK", 1, true}},
         Icon::Information,
         "dualExtrusionHelpSkip"},

        {PLAIN(NothingOnPlate), "There's nothing on the plate",
         "Add an object to the plate and click Make again.", OK, Icon::Warning, nullptr},
        {PLAIN(DualExtrudeWithSingleExtruderPrinter),
         "This Zaziv is a dual-extrusion Zaziv",
         "This Zaziv will not print correctly on a single-extruder Vantrell. Convert to print "
         "with a single extruder?",
         {{"&Cancel", 0, false}, {"&Don't Convert", 1, false}, {"C&onvert", 2, true}},
         Icon::Question,
         nullptr},
        {PLAIN(LeftExtrudeWithSingleExtruderPrinter),
         "This Zaziv is set to use the left extruder",
         "This Zaziv is set to use the left extruder of a dual extruder Vantrell. It will not "
         "print correctly on a single extruder Vantrell. Convert to print with a single "
         "extruder?",
         {{"&Cancel", 0, false}, {"&Don't Convert", 1, false}, {"C&onvert", 2, true}},
         Icon::Question,
         nullptr},
        {PLAIN(FailedToStartPrint), "Print Failed",
         "An unexpected error occurred while starting print.", OK, Icon::Critical, nullptr},
        {PLAIN(PrinterIsBusy), "Printer is busy",
         "Wait until your current activity finishes before starting a new job on this Vantrell.",
         OK, Icon::Critical, nullptr},
        {"MaterialPCLAlert",
         [](QWidget* p, QSettings* s) { return message::MaterialPCLAlert(p, s).box; },
         "Vantrell Flexible Filament",
         "Remember: Flexible Filament should be unloaded at 120C and loaded at 120C when there "
         "is no PLA to be purged. Flexible Filament will only adhere to bare acrylic build "
         "plates. See our product page <a href=\"",
         OK, Icon::Information, "skipPCLAlert", true,
         "/FlexibleFilament\">here</a> for more info. "},
        {PLAIN(ExportJobMoverFailed), "Export failed",
         "An error prevented the file from being saved.", OK, Icon::Critical, nullptr},
        {PLAIN(UnfinishedExportJobs),
         "Unfinished Exports",
         "There are unfinished exports in progress. Closing Loomstead will prevent these files "
         "from being placed in the correct directory.",
         {{"&Cancel", 0, true}, {"Close &Loomstead", 1, false}},
         Icon::Warning,
         nullptr},
        {WITH_ARG(ConfirmCustomProfileDelete, "Test"),
         "Are you sure you want to delete \"Test\"?",
         "This action cannot be undone.",
         {{"&Keep Profile", 0, true}, {"&Delete Profile", 1, false}},
         Icon::Question,
         nullptr},
        {WITH_ARG(CustomProfileAlreadyExists, "Fast"), "A profile named Fast already exists",
         "Choose a different name for the profile.", OK, Icon::Critical, nullptr},
        {PLAIN(CustomProfileDeleteFailed), "Failed to delete custom profile",
         "The profile may have already been deleted, or you might not have permissions to "
         "delete it.",
         OK, Icon::Critical, nullptr},
        {PLAIN(CustomProfileEditFailed), "Custom profile could not be opened for editing", "", OK,
         Icon::Critical, nullptr},
        {PLAIN(SlashesInCustomProfileName), "Invalid profile name",
         "Profile name cannot contain slashes.", OK, Icon::Critical, nullptr},
        {PLAIN(InvalidCustomProfileName), "Invalid profile name",
         "Profile name cannot be empty, \".\" or \"..\", or contain control characters.", OK,
         Icon::Critical, nullptr},
        {PLAIN(TessaloomConfigNeedsUpgrade),
         "Custom profile requires upgrade",
         "This profile was created for an older version of Vantrell Slicer and is not "
         "compatible with this version of Vantrell Slicer. Upgrade this profile to work with the "
         "latest version?",
         {{"&Cancel", 0, true}, {"&Upgrade", 1, false}},
         Icon::Question,
         nullptr},
        {PLAIN(TessaloomConfigTooNew), "Error in custom profile",
         "This custom profile is for a newer version of Vantrell Slicer than the actual "
         "installed version of Vantrell Slicer.",
         OK, Icon::Critical, nullptr},

        {WITH_ARG(ConnectToPortFailed, "COM3"), "Failed to connect to printer",
         "Couldn't connect to port COM3", OK, Icon::Critical, nullptr},
        {PLAIN(QuorCalibrationStart), "Quintor Calibration",
         "Move the build platform until the nozzle lies in the center, then turn the threaded "
         "rod until the nozzle just touches the surface without pressing into it.",
         OK, Icon::Information, nullptr},
        {PLAIN(QuorCalibrationDone), "Quintor Calibration", "Quintor Calibration completed!", OK,
         Icon::Information, nullptr},
        {PLAIN(OnboardPreferencesConfirmReset),
         "Are you sure you want to factory reset?",
         "All settings in the onboard preferences will be reverted to factory defaults. This may "
         "take up to a minute, and Loomstead will be unresponsive during this process.",
         {{"&Cancel", 0, true}, {"&Reset", 1, false}},
         Icon::Question,
         nullptr},
        {PLAIN(OnboardPreferencesDiscardChanges),
         "Save changes to onboard preferences before closing?",
         "Closing without saving will not write changes to the bot.",
         {{"Close &without Saving", 2, false}, {"&Cancel", 0, true}, {"&Save", 1, false}},
         Icon::Question,
         nullptr},
        {PLAIN(OnboardPreferencesFailedReset), "Error resetting onboard preferences",
         "An error occurred while reading or writing to the EEPROM.", OK, Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesFailedWrite), "Failed to save onboard preferences", "", OK,
         Icon::Critical, nullptr},
        {WITH_ARG(OnboardPreferencesGenericError, "7.5"), "Error displaying onboard preferences",
         "An error occurred displaying onboard preferences for firmware version 7.5.", OK,
         Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesMissingEepromMap), "Error displaying onboard preferences",
         "No map found for this printer's firmware version.", OK, Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesPrinterAddedError), "Error reading onboard preferences",
         "An error occurred while reading the EEPROM.", OK, Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesPrinterBusy), "Error displaying onboard preferences",
         "Cannot edit onboard preferences while the printer is printing, in jog mode, or "
         "otherwise busy.",
         OK, Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesPrinterNotConnected), "Error displaying onboard preferences",
         "Printer is not connected.", OK, Icon::Critical, nullptr},
        {PLAIN(OnboardPreferencesSuccessfulReset), "Successfully reset onboard preferences", "", OK,
         Icon::Information, nullptr},
        {PLAIN(OnboardPreferencesSuccessfulWrite), "Successfully updated onboard preferences", "",
         OK, Icon::Information, nullptr},

        {"OldFirmwareCheck",
         [](QWidget* p, QSettings* s) {
             // Neither button of this message has code 0; they have 1 and 2. An answer of 0
             // therefore can only mean that the box was skipped, which the test of silenced
             // messages relies on.
             return message::OldFirmwareCheck("Corvela 2", "7.0", p, s).box;
         },
         "New firmware available",
         "Your Corvela 2 is running firmware version 7.0. Some features of Loomstead are not "
         "compatible with your firmware, and print quality has been greatly improved with our "
         "latest firmware. We recommend that you upgrade your firmware now.",
         {{"&Not Now", 1, false}, {"&Upgrade Firmware...", 2, true}},
         Icon::Warning,
         "skipWarningForOldFirmware"},
        {PLAIN(FirmwareUploadNoInternetConnection), "Firmware upload failed",
         "Unable to connect to the download site.", OK, Icon::Critical, nullptr},
        {PLAIN(CloseDuringFirmwareUpload), "Firmware upload in progress",
         "This operation cannot be canceled. Please wait for it to complete.", OK, Icon::Critical,
         nullptr},
        {PLAIN(FirmwarePackageDoesNotMatchDevice),
         "Firmware file is for a different type of device",
         "The selected firmware file cannot be used on this type of device.", OK, Icon::Critical,
         nullptr},
        {PLAIN(InvalidFirmwarePackage), "An error occurred while loading the firmware package",
         "The file may be invalid.", OK, Icon::Critical, nullptr},

        {PLAIN(AllowCancelScan),
         "Cancel in-progress scan?",
         "Do you want to cancel the in-progress scan?",
         {{"&Cancel Scan", 1, false}, {"&Keep Scanning", 0, true}},
         Icon::Question,
         nullptr},
        {PLAIN(AllowDiscardScan),
         "Discard scan?",
         "Your current scan is not yet saved, and will be lost.",
         {{"&Cancel", 0, true}, {"&Discard Scan", 1, false}},
         Icon::Question,
         nullptr},
        {PLAIN(AllowRevertScan),
         "Discard scan?",
         "Are you sure you want to discard this scan? Discarding will revert the Anvora to the "
         "last scan added.",
         {{"&Cancel", 0, false}, {"&Revert Scan", 1, true}},
         Icon::Question,
         nullptr},
        {PLAIN(DiscardScanFromComputer),
         "Are you sure you want to discard this scan?",
         "This will remove it from your computer.",
         {{"&Discard", 1, false}, {"&Cancel", 0, true}},
         Icon::Question,
         nullptr},
        {PLAIN(DiscardScanFromComputerAndGallerion),
         "Are you sure you want to discard this scan?",
         "This will remove it from your computer and from Gallerion.",
         {{"&Discard", 1, false}, {"&Cancel", 0, true}},
         Icon::Question,
         nullptr},
        {PLAIN(KillScanToClose),
         "Quit before scan completes?",
         "Quitting while a scan is in progress will cancel the scan.",
         {{"&Quit", 1, false}, {"&Keep Scanning", 0, true}},
         Icon::Question,
         nullptr},
        {PLAIN(QuitVelmarineBeforeSaving),
         "Are you sure you want to quit?",
         "Your current scan is not yet saved, and will be lost.",
         {{"&Quit", 1, false}, {"&Cancel", 0, true}},
         Icon::Question,
         nullptr},
        {PLAIN(ExecLoomsteadFailed), "Loomstead failed to start",
         "Unable to load scan in Loomstead.", OK, Icon::Critical, nullptr},
        {PLAIN(GallerionNameRequired), "Missing name", "A Zaziv's name cannot be blank.", OK,
         Icon::Critical, nullptr},
        {PLAIN(GallerionDescriptionRequired), "Missing description",
         "A Zaziv's description cannot be blank.", OK, Icon::Critical, nullptr},
        {PLAIN(GallerionNameTooLong), "Name too long",
         "A Zaziv's name cannot be more than 50 characters long.", OK, Icon::Critical, nullptr},
        {PLAIN(GallerionSignInFailed), "Gallerion sign-in failed",
         "Verify that your username and password are correct.", OK, Icon::Critical, nullptr},
        {PLAIN(GallerionUploadFailed), "Gallerion upload failed",
         "Check that you are connected to the internet.", OK, Icon::Critical, nullptr},

        {PLAIN(BackgroundServiceUnavailable), "Background Service Unavailable",
         "The background job management service is not available. Please go to Services -> "
         "Restart Background Service. <br/>For more help please visit <a href=\"",
         OK, Icon::Critical, nullptr, true, "/support/loomstead/troubleshooting</a>"},
        {PLAIN(BrindlexNotConnected), "Service Error", "No connection to background service", OK,
         Icon::Critical, nullptr},
        {PLAIN(GenericBrindlexError), "An error occurred in the background service.", "", OK,
         Icon::Critical, nullptr},
        {PLAIN(WindowsServiceError), "Windows service error",
         "An error occurred while starting or stopping the background service.", OK, Icon::Critical,
         nullptr},
        {WITH_ARG(UpdatesAvailable, "<b>2.0</b> is out %1"),
         "Updates Available",
         "<b>2.0</b> is out %1",
         {{"&Continue", 0, false}, {"&Download", 1, true}},
         Icon::Information,
         nullptr},
    };
    return rows;
}

// The members are made anew for each test and destroyed after it, which removes the directory with
// its settings files and any box still owned by the parent.
class Catalogue : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes settings to a
    // directory that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Boxes that a test doesn't delete itself, such as the one in the link test, are deleted
    // together with this widget.
    QWidget parent;
    QTemporaryDir dir;
};

// Every row is checked on the box as the user sees it, shown modally and
// answered once with each of its buttons.
TEST_F(Catalogue, EveryMessageShowsItsWordingButtonsIconAndKey) {
    // Guards against rows that get lost or are added without notice. It counts rows, not messages:
    // ErrorSavingModel has five rows and ThingsFolderUnavailable two, so 74 rows stand for 69
    // different messages. Raise it with each new row.
    EXPECT_EQ(catalogue().size(), 74u);
    for (const Expected& row : catalogue()) {
        SCOPED_TRACE(row.name);
        QStringList captions;
        QString defaultCaption;
        for (const ExpectedButton& button : row.buttons) {
            captions << button.caption;
            // With exactly one default in a row, this is set once and no later button replaces it.
            if (button.isDefault) defaultCaption = button.caption;
        }
        // A box is finished after one answer, so it is built again for each button;
        // SaveBeforeClosing is shown three times, answering 2, 0 and 1.
        for (const ExpectedButton& button : row.buttons) {
            SCOPED_TRACE(button.caption);
            // The file is named after the row and so is shared by its buttons. That works as long
            // as the check box stays clear: a true flag stored in one round would make the next
            // box skip itself and maybeShowModal return false.
            QSettings settings(dir.filePath(QString(row.name) + ".ini"), QSettings::IniFormat);
            // Declared after settings, so the box is destroyed first and never outlives the store
            // it was given. Deleting it here also takes it off the parent's list of children, so
            // it isn't deleted twice.
            std::unique_ptr<brindlex::MessageBox> box(row.make(&parent, &settings));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->parentWidget(), &parent);
            // The store is handed to every factory, so this also shows that messages without a key
            // don't take one up.
            EXPECT_EQ(box->settingsKey(), row.key ? QString(row.key) : QString());
            QSignalSpy spy(box.get(), SIGNAL(finished(int)));
            testsupport::qt::ModalAnswerer answerer;
            // Has to come before maybeShowModal, which blocks until the box is closed. Pressing by
            // caption ties each expected code to the button the user reads, not to a position.
            answerer.pressCaption(button.caption);
            // False would mean the box was skipped. The test stops then, since there would be no
            // shown dialog to look at.
            ASSERT_TRUE(box->maybeShowModal());

            const testsupport::qt::ShownDialog shown = answerer.last();
            EXPECT_EQ(shown.className, "brindlex::MessageBox");
            EXPECT_EQ(shown.title, row.title);
            // Only the two ends of the text are compared, so the address between them can change
            // without touching the table. RichTextLinksPointToTheMakersPages looks at the address
            // of BackgroundServiceUnavailable.
            if (row.richWithLink) {
                EXPECT_TRUE(shown.text.startsWith(row.text)) << shown.text.toStdString();
                EXPECT_TRUE(shown.text.endsWith(row.linkTail)) << shown.text.toStdString();
            } else {
                EXPECT_EQ(shown.text, row.text);
            }
            // Compares number, order and shortcut letters of the buttons in one go.
            EXPECT_EQ(shown.buttons, captions);
            EXPECT_EQ(shown.defaultButton, defaultCaption);
            // The check box comes with the key: a row that has one must show it with this caption,
            // and a row without one must not.
            EXPECT_EQ(shown.checkBox, row.key ? "Don't show this message again" : "");
            EXPECT_EQ(shown.icon, row.icon);

            EXPECT_EQ(box->finishCode(), button.code);
            // The spy must hold one entry before it is read, and a second signal for the same
            // answer is an error as well.
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toInt(), button.code);
        }
    }
}

TEST_F(Catalogue, RichTextLinksPointToTheMakersPages) {
    // The message object is a temporary, but the string is copied before the statement ends, and
    // the box stays with the parent.
    const QString text =
        message::BackgroundServiceUnavailable(&parent).box->findChild<QLabel*>("text")->text();
    const int href = text.indexOf("href=\"") + 6;
    const QString address = text.mid(href, text.indexOf('"', href) - href);
    EXPECT_TRUE(address.startsWith("https://")) << address.toStdString();
    EXPECT_TRUE(address.endsWith("/support/loomstead/troubleshooting"));
    // The link shows the same address without the scheme.
    EXPECT_TRUE(text.endsWith("\">" + address.mid(8) + "</a>")) << text.toStdString();
}

TEST_F(Catalogue, SaveBeforeClosingAnswersByKeyboard) {
    struct Case {
        const char* what;
        // Receives the dialog while it is open and has to close it, or exec never returns.
        std::function<void(QWidget*)> answer;
        message::SaveBeforeClosing::ResultCode expected;
    };
    // Enter presses the default button, Save, and Escape gives Cancel although that button is not
    // the default. The third case clicks position 0, which the catalogue lists as "Close &without
    // Saving". Key_Enter is the key on the number pad; the main Enter key is Key_Return.
    const Case cases[] = {
        {"enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter); },
         message::SaveBeforeClosing::Save},
        {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
         message::SaveBeforeClosing::Cancel},
        {"close without saving", [](QWidget* w) { w->findChildren<QPushButton*>().at(0)->click(); },
         message::SaveBeforeClosing::CloseWithoutSaving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::qt::ModalAnswerer answerer;
        answerer.run(c.answer);
        // exec runs the box and returns the answer as the message's own ResultCode, so callers
        // compare with names and not with bare codes.
        EXPECT_EQ(message::SaveBeforeClosing(&parent).exec(), c.expected);
    }
}

TEST_F(Catalogue, SilencedMessagesStoreTheirFlagOnEveryButton) {
    // One path for all cases, so each case has to begin by removing what the one before stored.
    const QString ini = dir.filePath("skip.ini");
    struct Case {
        const char* key;
        // Builds the message anew, runs it and gives the answer as an int. It is called twice per
        // case, first to tick the check box and then to see the message skipped.
        std::function<int(QSettings*)> show;
        // A position in the row of buttons, not a code: for DualExtrusionHelp 0 is "&Learn More"
        // with code 2, and 1 is "&OK" with code 1.
        int button;
    };
    // DualExtrusionHelp is run with both of its buttons, the other two with their first. The keys
    // must be the ones in the catalogue, as they are looked up in the file as written here.
    const Case cases[] = {
        {"dualExtrusionHelpSkip",
         [&](QSettings* s) { return int(message::DualExtrusionHelp(&parent, s).exec()); }, 0},
        {"dualExtrusionHelpSkip",
         [&](QSettings* s) { return int(message::DualExtrusionHelp(&parent, s).exec()); }, 1},
        {"skipPCLAlert",
         [&](QSettings* s) {
             // The result of exec is dropped and 0 returned to fit the signature of show, so this
             // case is about the stored flag.
             message::MaterialPCLAlert(&parent, s).exec();
             return 0;
         },
         0},
        {"skipWarningForOldFirmware",
         [&](QSettings* s) {
             return int(message::OldFirmwareCheck("Corvela", "7.0", &parent, s).exec());
         },
         0},
    };
    for (const Case& c : cases) {
        // The key alone would not tell the two DualExtrusionHelp cases apart, so the button is
        // added.
        SCOPED_TRACE(std::string(c.key) + " button " + std::to_string(c.button));
        // The second case uses the same key as the first. With the old flag still in the file its
        // message would be skipped, and the check box would never be ticked. In the first case
        // there is no file yet and the call does nothing.
        QFile::remove(ini);
        {
            // The inner block ends the life of this store before the file is read again, as its
            // destructor writes what is still pending.
            QSettings settings(ini, QSettings::IniFormat);
            testsupport::qt::ModalAnswerer answerer;
            answerer.run([&](QWidget* w) {
                // Ticked before the click, because the click closes the dialog and the state of
                // the check box is stored at that point.
                w->findChild<QCheckBox*>()->setChecked(true);
                w->findChildren<QPushButton*>().at(c.button)->click();
            });
            c.show(&settings);
        }
        // Opens the file again, so the flag is read through a new store, as in a later run of the
        // program. The answerer is gone by now, so a box that did open would have nobody to close
        // it.
        QSettings settings(ini, QSettings::IniFormat);
        // MessageBox puts its keys in a group of its own, so skipPCLAlert is found as
        // MessageBox/skipPCLAlert.
        EXPECT_TRUE(settings.value(QString("MessageBox/") + c.key).toBool());
        // Silenced now: nothing is shown and the answer is 0.
        EXPECT_EQ(c.show(&settings), 0);
        // Confirms that the second call left no modal window behind.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
