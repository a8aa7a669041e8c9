/*
 * Keeps the wording, buttons, icon and optional link of the message boxes in one constant table,
 * and turns a pattern with numbered placeholders into finished text. The Message constructor in
 * messages.cpp drives it: it looks a row up by name, translates the title and text, passes them
 * through fill with the caller's arguments, and then adds the link if the row has one. The table
 * stores untranslated source strings, so translation has to come before filling; a text that
 * already holds a file name would no longer match its translation key. Nothing here changes at run
 * time, so references and pointers to rows stay valid for the whole program.
 */
#include "core/message_catalog.h"

#include <QCoreApplication>

#include <cstring>
#include <iterator>
#include <stdexcept>

// QT_TRANSLATE_NOOP expands to the plain literal, which lets the table be constant data that
// exists before any application object or translator does. The real lookup happens later, in the
// tr helper of messages.cpp. Its context string must stay equal to the "QObject" used here,
// otherwise the lookup finds nothing and the English source text is shown.
#define TR(text) QT_TRANSLATE_NOOP("QObject", text)

namespace message {
namespace catalog {

namespace {

using Icon = QMessageBox::Icon;
// Unqualified names for the four icons, so that a row can say Critical without its class. They
// live in the unnamed namespace and stay out of the way of other files.
constexpr Icon Information = QMessageBox::Information;
constexpr Icon Warning = QMessageBox::Warning;
constexpr Icon Critical = QMessageBox::Critical;
constexpr Icon Question = QMessageBox::Question;

// Fills the whole three-slot button array of a row: one default button, then two slots with null
// text. The Message constructor stops at the first null text, so such a box gets a single button.
// Rows that write {} for an unused slot get the same effect, because value initialization leaves
// its text null. Code 0 matters little for plain notices, whose exec throws the result of run
// away.
#define OK_ONLY                                                          \
    {                                                                    \
        {TR("&OK"), 0, true}, {nullptr, 0, false}, { nullptr, 0, false } \
    }
// Sets the last four fields of Entry: richText, linkPath, linkText and afterLink. Initialization
// goes by position, so this has to stay last in a row and must change together with the struct. A
// null linkPath makes the constructor skip the link step, which is why the null afterLink is never
// handed to translate. With richText false, a file called "a<b>.stl" appears with its angle
// brackets instead of being read as markup.
#define PLAIN false, nullptr, nullptr, nullptr

// The name is the lookup key and must be unique, since find returns the first match; for classes
// made by the macros in messages.cpp it must also equal the class name. Button codes are cast to
// the class's ResultCode there, so they have to agree with that enum, not with the display order:
// SaveBeforeClosing lists 2, 0, 1. Each row marks exactly one default button. Some classes choose
// between several rows, as ErrorSavingModel does with four. A settingsKey takes effect when the
// caller also passes a settings object.
const Entry kEntries[] = {
    // Editor, import and files
    {"FileNotFound", TR("File not found"), TR("The input file no longer exists."), OK_ONLY,
     Critical, nullptr, PLAIN},
    {"ModelBoundingBoxIsEmpty", TR("Unreadable file"),
     TR("This file could not be loaded. It may be an unsupported file format."), OK_ONLY, Critical,
     nullptr, PLAIN},
    {"ModelIsTiny",
     TR("Scale up object?"),
     TR("This object seems very small. It may have been designed in inches. Would you like to "
        "scale it to mm?"),
     {{TR("Keep Size"), 0, false}, {TR("Rescale Object"), 1, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"ResizeModel",
     TR("Object too large"),
     TR("This object is too large for the current build volume. Do you want to scale it to fit?"),
     {{TR("Don't Scale"), 0, false}, {TR("Scale to Fit"), 1, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"PutOnPlatform",
     TR("Put object on platform?"),
     TR("This object is off the platform. Do you want to put it on the platform?"),
     {{TR("Keep Position"), 0, false}, {TR("Move to Platform"), 1, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"PutOnPlatformZ",
     TR("Put object on platform?"),
     TR("This object is off the platform. Do you want to move it vertically to the platform?"),
     {{TR("Keep Position"), 0, false}, {TR("Move to Platform"), 1, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"ZazivFileVersionError", TR("Zaziv File Version Error"),
     TR("This thing file is from a newer version of loomstead. Please update your Loomstead and "
        "try again."),
     OK_ONLY, Warning, nullptr, PLAIN},
    {"ObjectsUpdated", TR("Objects updated"),
     TR("Your objects have been updated. Please check that they are still arranged correctly, "
        "then click Make It to print."),
     OK_ONLY, Warning, nullptr, PLAIN},
    {"SaveBeforeClosing",
     TR("Save changes to this file before closing?"),
     TR("Closing without saving will discard any changes since the last save."),
     {{TR("Close &without Saving"), 2, false}, {TR("&Cancel"), 0, false}, {TR("&Save"), 1, true}},
     Question,
     nullptr,
     PLAIN},
    {"SaveBeforeOpening",
     TR("Save changes to this file before opening another one?"),
     TR("Opening a file without saving will discard any changes since the last save."),
     {{TR("&Discard Changes"), 2, false}, {TR("&Cancel"), 0, false}, {TR("&Save"), 1, true}},
     Question,
     nullptr,
     PLAIN},
    {"ErrorSavingModel", TR("Error saving \"%1\""),
     TR("Ensure that you have permission to save files in that location."), OK_ONLY, Critical,
     nullptr, PLAIN},
    {"ErrorSavingModelNoSpace", TR("Error saving \"%1\""),
     TR("There is no space left on the disk. Free some space or save to another location."),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"ErrorSavingModelReadOnly", TR("Error saving \"%1\""),
     TR("That location is read-only. Save to another location."), OK_ONLY, Critical, nullptr,
     PLAIN},
    {"ErrorSavingModelSystemError", TR("Error saving \"%1\""), TR("The system said: %2."), OK_ONLY,
     Critical, nullptr, PLAIN},
    {"ThingsFolderUnavailable", TR("Cannot make the folder \"%1\""),
     TR("Something that is no folder has its name, so examples, custom profiles and logs cannot "
        "be kept there. This run's log is kept in \"%2\"."),
     OK_ONLY, Warning, nullptr, PLAIN},
    {"ThingsFolderUnavailableNoLog", TR("Cannot make the folder \"%1\""),
     TR("Something that is no folder has its name, so examples, custom profiles and logs cannot "
        "be kept there. This run keeps no log."),
     OK_ONLY, Warning, nullptr, PLAIN},
    {"FileChooserOverwriteConfirm",
     TR("A file named \"%1\" already exists"),
     TR("Do you want to replace it?"),
     {{TR("&Cancel"), 0, true}, {TR("&Replace"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"FilenameTooLongForPrinter",
     TR("This filename is too long to show on your Vantrell"),
     TR("To view this file on your Vantrell you must use a file name no longer than 30 "
        "characters. Shorten the name to \"%1\"?"),
     {{TR("&Cancel"), 0, true}, {TR("&Save"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"ImageLoadFailed", TR("The selected image couldn't be opened"),
     TR("Check that you have permission to open the file."), OK_ONLY, Critical, nullptr, PLAIN},
    {"DualExtrusionHelp",
     TR("Dual Extrusion"),
     TR("This is a dual extrusion Zaziv. Click 'Learn More' to learn how to use dual extrusion."),
     {{TR("&Learn More"), 2, false}, {TR("&OK"), 1, true}, {}},
     Information,
     "dualExtrusionHelpSkip",
     PLAIN},

    // Making and printing
    {"NothingOnPlate", TR("There's nothing on the plate"),
     TR("Add an object to the plate and click Make again."), OK_ONLY, Warning, nullptr, PLAIN},
    {"DualExtrudeWithSingleExtruderPrinter",
     TR("This Zaziv is a dual-extrusion Zaziv"),
     TR("This Zaziv will not print correctly on a single-extruder Vantrell. Convert to print "
        "with a single extruder?"),
     {{TR("&Cancel"), 0, false}, {TR("&Don't Convert"), 1, false}, {TR("C&onvert"), 2, true}},
     Question,
     nullptr,
     PLAIN},
    {"LeftExtrudeWithSingleExtruderPrinter",
     TR("This Zaziv is set to use the left extruder"),
     TR("This Zaziv is set to use the left extruder of a dual extruder Vantrell. It will not "
        "print correctly on a single extruder Vantrell. Convert to print with a single "
        "extruder?"),
     {{TR("&Cancel"), 0, false}, {TR("&Don't Convert"), 1, false}, {TR("C&onvert"), 2, true}},
     Question,
     nullptr,
     PLAIN},
    {"FailedToStartPrint", TR("Print Failed"),
     TR("An unexpected error occurred while starting print."), OK_ONLY, Critical, nullptr, PLAIN},
    {"PrinterIsBusy", TR("Printer is busy"),
     TR("Wait until your current activity finishes before starting a new job on this Vantrell."),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"MaterialPCLAlert", TR("Vantrell Flexible Filament"),
     TR("Remember: Flexible Filament should be unloaded at 120C and loaded at 120C when there is "
        "no PLA to be purged. Flexible Filament will only adhere to bare acrylic build plates. "
        "See our product page "),
     OK_ONLY, Information, "skipPCLAlert", true, "/FlexibleFilament", TR("here"),
     TR(" for more info. ")},
    {"ExportJobMoverFailed", TR("Export failed"),
     TR("An error prevented the file from being saved."), OK_ONLY, Critical, nullptr, PLAIN},
    {"UnfinishedExportJobs",
     TR("Unfinished Exports"),
     TR("There are unfinished exports in progress. Closing Loomstead will prevent these files "
        "from being placed in the correct directory."),
     {{TR("&Cancel"), 0, true}, {TR("Close &Loomstead"), 1, false}, {}},
     Warning,
     nullptr,
     PLAIN},
    {"ConfirmCustomProfileDelete",
     TR("Are you sure you want to delete \"%1\"?"),
     TR("This action cannot be undone."),
     {{TR("&Keep Profile"), 0, true}, {TR("&Delete Profile"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"CustomProfileAlreadyExists", TR("A profile named %1 already exists"),
     TR("Choose a different name for the profile."), OK_ONLY, Critical, nullptr, PLAIN},
    {"CustomProfileDeleteFailed", TR("Failed to delete custom profile"),
     TR("The profile may have already been deleted, or you might not have permissions to delete "
        "it."),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"CustomProfileEditFailed", TR("Custom profile could not be opened for editing"), "", OK_ONLY,
     Critical, nullptr, PLAIN},
    {"SlashesInCustomProfileName", TR("Invalid profile name"),
     TR("Profile name cannot contain slashes."), OK_ONLY, Critical, nullptr, PLAIN},
    {"InvalidCustomProfileName", TR("Invalid profile name"),
     TR("Profile name cannot be empty, \".\" or \"..\", or contain control characters."), OK_ONLY,
     Critical, nullptr, PLAIN},
    {"TessaloomConfigNeedsUpgrade",
     TR("Custom profile requires upgrade"),
     TR("This profile was created for an older version of Vantrell Slicer and is not compatible "
        "with this version of Vantrell Slicer. Upgrade this profile to work with the latest "
        "version?"),
     {{TR("&Cancel"), 0, true}, {TR("&Upgrade"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"TessaloomConfigTooNew", TR("Error in custom profile"),
     TR("This custom profile is for a newer version of Vantrell Slicer than the actual installed "
        "version of Vantrell Slicer."),
     OK_ONLY, Critical, nullptr, PLAIN},

    // Machine dialogs
    {"ConnectToPortFailed", TR("Failed to connect to printer"), TR("Couldn't connect to port %1"),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"QuorCalibrationStart", TR("Quintor Calibration"),
     TR("Move the build platform until the nozzle lies in the center, then turn the threaded rod "
        "until the nozzle just touches the surface without pressing into it."),
     OK_ONLY, Information, nullptr, PLAIN},
    {"QuorCalibrationDone", TR("Quintor Calibration"), TR("Quintor Calibration completed!"),
     OK_ONLY, Information, nullptr, PLAIN},
    {"OnboardPreferencesConfirmReset",
     TR("Are you sure you want to factory reset?"),
     TR("All settings in the onboard preferences will be reverted to factory defaults. This may "
        "take up to a minute, and Loomstead will be unresponsive during this process."),
     {{TR("&Cancel"), 0, true}, {TR("&Reset"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"OnboardPreferencesDiscardChanges",
     TR("Save changes to onboard preferences before closing?"),
     TR("Closing without saving will not write changes to the bot."),
     {{TR("Close &without Saving"), 2, false}, {TR("&Cancel"), 0, true}, {TR("&Save"), 1, false}},
     Question,
     nullptr,
     PLAIN},
    {"OnboardPreferencesFailedReset", TR("Error resetting onboard preferences"),
     TR("An error occurred while reading or writing to the EEPROM."), OK_ONLY, Critical, nullptr,
     PLAIN},
    {"OnboardPreferencesFailedWrite", TR("Failed to save onboard preferences"), "", OK_ONLY,
     Critical, nullptr, PLAIN},
    {"OnboardPreferencesGenericError", TR("Error displaying onboard preferences"),
     TR("An error occurred displaying onboard preferences for firmware version %1."), OK_ONLY,
     Critical, nullptr, PLAIN},
    {"OnboardPreferencesMissingEepromMap", TR("Error displaying onboard preferences"),
     TR("No map found for this printer's firmware version."), OK_ONLY, Critical, nullptr, PLAIN},
    {"OnboardPreferencesPrinterAddedError", TR("Error reading onboard preferences"),
     TR("An error occurred while reading the EEPROM."), OK_ONLY, Critical, nullptr, PLAIN},
    {"OnboardPreferencesPrinterBusy", TR("Error displaying onboard preferences"),
     TR("Cannot edit onboard preferences while the printer is printing, in jog mode, or "
        "otherwise busy."),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"OnboardPreferencesPrinterNotConnected", TR("Error displaying onboard preferences"),
     TR("Printer is not connected."), OK_ONLY, Critical, nullptr, PLAIN},
    {"OnboardPreferencesSuccessfulReset", TR("Successfully reset onboard preferences"), "", OK_ONLY,
     Information, nullptr, PLAIN},
    {"OnboardPreferencesSuccessfulWrite", TR("Successfully updated onboard preferences"), "",
     OK_ONLY, Information, nullptr, PLAIN},

    // Firmware
    {"OldFirmwareCheck",
     TR("New firmware available"),
     TR("Your %1 is running firmware version %2. Some features of Loomstead are not compatible "
        "with your firmware, and print quality has been greatly improved with our latest "
        "firmware. We recommend that you upgrade your firmware now."),
     {{TR("&Not Now"), 1, false}, {TR("&Upgrade Firmware..."), 2, true}, {}},
     Warning,
     "skipWarningForOldFirmware",
     PLAIN},
    {"FirmwareUploadNoInternetConnection", TR("Firmware upload failed"),
     TR("Unable to connect to the download site."), OK_ONLY, Critical, nullptr, PLAIN},
    {"CloseDuringFirmwareUpload", TR("Firmware upload in progress"),
     TR("This operation cannot be canceled. Please wait for it to complete."), OK_ONLY, Critical,
     nullptr, PLAIN},
    {"FirmwarePackageDoesNotMatchDevice", TR("Firmware file is for a different type of device"),
     TR("The selected firmware file cannot be used on this type of device."), OK_ONLY, Critical,
     nullptr, PLAIN},
    {"InvalidFirmwarePackage", TR("An error occurred while loading the firmware package"),
     TR("The file may be invalid."), OK_ONLY, Critical, nullptr, PLAIN},

    // Scanner and sharing service
    {"AllowCancelScan",
     TR("Cancel in-progress scan?"),
     TR("Do you want to cancel the in-progress scan?"),
     {{TR("&Cancel Scan"), 1, false}, {TR("&Keep Scanning"), 0, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"AllowDiscardScan",
     TR("Discard scan?"),
     TR("Your current scan is not yet saved, and will be lost."),
     {{TR("&Cancel"), 0, true}, {TR("&Discard Scan"), 1, false}, {}},
     Question,
     nullptr,
     PLAIN},
    {"AllowRevertScan",
     TR("Discard scan?"),
     TR("Are you sure you want to discard this scan? Discarding will revert the Anvora to the "
        "last scan added."),
     {{TR("&Cancel"), 0, false}, {TR("&Revert Scan"), 1, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"DiscardScanFromComputer",
     TR("Are you sure you want to discard this scan?"),
     TR("This will remove it from your computer."),
     {{TR("&Discard"), 1, false}, {TR("&Cancel"), 0, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"DiscardScanFromComputerAndGallerion",
     TR("Are you sure you want to discard this scan?"),
     TR("This will remove it from your computer and from Gallerion."),
     {{TR("&Discard"), 1, false}, {TR("&Cancel"), 0, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"KillScanToClose",
     TR("Quit before scan completes?"),
     TR("Quitting while a scan is in progress will cancel the scan."),
     {{TR("&Quit"), 1, false}, {TR("&Keep Scanning"), 0, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"QuitVelmarineBeforeSaving",
     TR("Are you sure you want to quit?"),
     TR("Your current scan is not yet saved, and will be lost."),
     {{TR("&Quit"), 1, false}, {TR("&Cancel"), 0, true}, {}},
     Question,
     nullptr,
     PLAIN},
    {"ExecLoomsteadFailed", TR("Loomstead failed to start"),
     TR("Unable to load scan in Loomstead."), OK_ONLY, Critical, nullptr, PLAIN},
    {"GallerionNameRequired", TR("Missing name"), TR("A Zaziv's name cannot be blank."), OK_ONLY,
     Critical, nullptr, PLAIN},
    {"GallerionDescriptionRequired", TR("Missing description"),
     TR("A Zaziv's description cannot be blank."), OK_ONLY, Critical, nullptr, PLAIN},
    {"GallerionNameTooLong", TR("Name too long"),
     TR("A Zaziv's name cannot be more than 50 characters long."), OK_ONLY, Critical, nullptr,
     PLAIN},
    {"GallerionSignInFailed", TR("Gallerion sign-in failed"),
     TR("Verify that your username and password are correct."), OK_ONLY, Critical, nullptr, PLAIN},
    {"GallerionUploadFailed", TR("Gallerion upload failed"),
     TR("Check that you are connected to the internet."), OK_ONLY, Critical, nullptr, PLAIN},

    // Service and application
    {"BackgroundServiceUnavailable", TR("Background Service Unavailable"),
     TR("The background job management service is not available. Please go to Services -> "
        "Restart Background Service. <br/>For more help please visit "),
     OK_ONLY, Critical, nullptr, true, "/support/loomstead/troubleshooting", nullptr, ""},
    {"BrindlexNotConnected", TR("Service Error"), TR("No connection to background service"),
     OK_ONLY, Critical, nullptr, PLAIN},
    {"GenericBrindlexError", TR("An error occurred in the background service."), "", OK_ONLY,
     Critical, nullptr, PLAIN},
    {"WindowsServiceError", TR("Windows service error"),
     TR("An error occurred while starting or stopping the background service."), OK_ONLY, Critical,
     nullptr, PLAIN},
    // The text is the update notice itself, markup and links included.
    {"UpdatesAvailable",
     TR("Updates Available"),
     "%1",
     {{TR("&Continue"), 0, false}, {TR("&Download"), 1, true}, {}},
     Information,
     nullptr,
     true,
     nullptr,
     nullptr,
     nullptr},
};

}  // namespace

// Walks the table from the top and compares names exactly, including case. The linear scan is
// cheap enough for something done once per message box. The result refers to static data, so
// callers may keep it and must not free it. The name must not be null, because strcmp reads it
// straight away.
const Entry& find(const char* name) {
    for (const Entry& entry : kEntries) {
        // strcmp compares the characters; comparing the pointers would fail, since the same name
        // written in another file may be a different literal at another address.
        if (std::strcmp(entry.name, name) == 0) return entry;
    }
    // A wrong name is a programming error, typically a class added without its row, hence
    // logic_error. The Message constructor calls find before it creates its box, so nothing has
    // been allocated when this leaves. Wrapping the first literal in std::string is needed because
    // two char pointers cannot be added.
    throw std::logic_error(std::string("No message named ") + name);
}

// The table has internal linkage and its length is not in the header, so this pair is how other
// files can walk all rows. Because the array takes its size from its initializer, a new row is
// included without a count to update.
const Entry* begin() { return std::begin(kEntries); }

// Points one past the last row, as usual for a half-open range, and must not be dereferenced.
const Entry* end() { return std::end(kEntries); }

// Scans the pattern once and writes to a separate string, so inserted text is never scanned again.
// With the pattern "%1 in %2" and the arguments "50%2.stl" and "Documents", the result is
// "50%2.stl in Documents"; replacing one argument after another would have put "Documents" into
// the file name too. Arguments are picked by number, so a translation may put %2 before %1, repeat
// a placeholder or leave one out. They are inserted without HTML escaping, which the update notice
// needs because its argument is markup.
QString fill(const QString& pattern, const QStringList& args) {
    QString result;
    // Just a first guess that avoids early reallocations; the result grows beyond it when
    // arguments are longer than their placeholders.
    result.reserve(pattern.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // The length test has to come before the look at the next character, because at must not
        // be called with an index past the end. A percent sign that ends the pattern, or is
        // followed by something other than a digit, therefore falls through and is copied as it
        // is.
        if (c == '%' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            // One digit is read, so placeholders run from %1 to %9. "%12" means the first argument
            // followed by the character 2: with the argument "a" it gives "a2".
            const int number = pattern.at(i + 1).digitValue();
            // Placeholders count from 1 and the list from 0. "%0", or a number above the count of
            // arguments, is left visible instead of raising an error: "%2" with a single argument
            // stays "%2", the percent sign being copied now and the digit in the next round.
            if (number >= 1 && number <= args.size()) {
                result += args.at(number - 1);
                // Steps over the digit, and the loop's own increment then moves on to what
                // follows. In the pattern Error saving "%1" the percent sign is at index 14, this
                // makes i 15, and the loop goes on at 16 with the closing quote. Without it the
                // digit would be printed after the argument.
                ++i;
                continue;
            }
        }
        // Reached for ordinary characters and for percent signs that name no argument; the
        // continue above keeps a replaced placeholder from getting here.
        result += c;
    }
    return result;
}

// The linkPath values in the table start with a slash, so linkHtml can join the two parts
// directly. The address has to keep its scheme and the two slashes after it, because linkHtml
// removes the scheme and then cuts two characters to get the visible form.
QString makerSite() { return QStringLiteral("https://www.vantrell.example"); }

}  // namespace catalog
}  // namespace message
