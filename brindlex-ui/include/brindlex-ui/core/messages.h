#pragma once

#include <brindlex-ui/core/message_box.h>

#include <QString>

class QSettings;
class QWidget;

// The catalogue of user messages. Each message is a small struct that builds
// its brindlex::MessageBox (a child of the parent widget; the struct never
// deletes it) with fixed wording, buttons, icon and, for three of them, a
// don't-show-again setting. exec() shows the box modally; messages with more
// than one button return the code of the pressed one (0 when the box was
// rejected or skipped). Texts passed in (file, printer and profile names) are
// shown as given, never read as markup or as further placeholders.
namespace message {

class Message {
public:
    brindlex::MessageBox* box;

protected:
    Message(const char* name, QWidget* parent, const QStringList& args = QStringList(),
            QSettings* settings = nullptr);
    // Shows the box unless it is skipped and returns its finish code.
    int run() const;
};

// Messages with one button, whose exec() returns nothing.
#define BRINDLEX_UI_NOTICE(Name)                  \
    struct Name : Message {                       \
        explicit Name(QWidget* parent = nullptr); \
        void exec();                              \
    };
#define BRINDLEX_UI_NOTICE_1(Name, Arg)                               \
    struct Name : Message {                                           \
        explicit Name(const QString& Arg, QWidget* parent = nullptr); \
        void exec();                                                  \
    };

BRINDLEX_UI_NOTICE(FileNotFound)
BRINDLEX_UI_NOTICE(ModelBoundingBoxIsEmpty)
BRINDLEX_UI_NOTICE(ZazivFileVersionError)
BRINDLEX_UI_NOTICE(ObjectsUpdated)
BRINDLEX_UI_NOTICE_1(ErrorSavingModel, path)
BRINDLEX_UI_NOTICE(ImageLoadFailed)
BRINDLEX_UI_NOTICE(NothingOnPlate)
BRINDLEX_UI_NOTICE(FailedToStartPrint)
BRINDLEX_UI_NOTICE(PrinterIsBusy)
BRINDLEX_UI_NOTICE(ExportJobMoverFailed)
BRINDLEX_UI_NOTICE_1(CustomProfileAlreadyExists, profileName)
BRINDLEX_UI_NOTICE(CustomProfileDeleteFailed)
BRINDLEX_UI_NOTICE(CustomProfileEditFailed)
BRINDLEX_UI_NOTICE(SlashesInCustomProfileName)
BRINDLEX_UI_NOTICE(InvalidCustomProfileName)
BRINDLEX_UI_NOTICE(TessaloomConfigTooNew)
BRINDLEX_UI_NOTICE_1(ConnectToPortFailed, port)
BRINDLEX_UI_NOTICE(QuorCalibrationStart)
BRINDLEX_UI_NOTICE(QuorCalibrationDone)
BRINDLEX_UI_NOTICE(OnboardPreferencesFailedReset)
BRINDLEX_UI_NOTICE(OnboardPreferencesFailedWrite)
BRINDLEX_UI_NOTICE_1(OnboardPreferencesGenericError, firmwareVersion)
BRINDLEX_UI_NOTICE(OnboardPreferencesMissingEepromMap)
BRINDLEX_UI_NOTICE(OnboardPreferencesPrinterAddedError)
BRINDLEX_UI_NOTICE(OnboardPreferencesPrinterBusy)
BRINDLEX_UI_NOTICE(OnboardPreferencesPrinterNotConnected)
BRINDLEX_UI_NOTICE(OnboardPreferencesSuccessfulReset)
BRINDLEX_UI_NOTICE(OnboardPreferencesSuccessfulWrite)
BRINDLEX_UI_NOTICE(FirmwareUploadNoInternetConnection)
BRINDLEX_UI_NOTICE(CloseDuringFirmwareUpload)
BRINDLEX_UI_NOTICE(FirmwarePackageDoesNotMatchDevice)
BRINDLEX_UI_NOTICE(InvalidFirmwarePackage)
BRINDLEX_UI_NOTICE(ExecLoomsteadFailed)
BRINDLEX_UI_NOTICE(GallerionNameRequired)
BRINDLEX_UI_NOTICE(GallerionDescriptionRequired)
BRINDLEX_UI_NOTICE(GallerionNameTooLong)
BRINDLEX_UI_NOTICE(GallerionSignInFailed)
BRINDLEX_UI_NOTICE(GallerionUploadFailed)
BRINDLEX_UI_NOTICE(BackgroundServiceUnavailable)
BRINDLEX_UI_NOTICE(BrindlexNotConnected)
BRINDLEX_UI_NOTICE(GenericBrindlexError)
BRINDLEX_UI_NOTICE(WindowsServiceError)

#undef BRINDLEX_UI_NOTICE
#undef BRINDLEX_UI_NOTICE_1

// "Remember: Flexible Filament ..."; may be silenced ("skipPCLAlert").
struct MaterialPCLAlert : Message {
    explicit MaterialPCLAlert(QWidget* parent = nullptr, QSettings* settings = nullptr);
    void exec();
};

// Questions: exec() returns the code of the pressed button.

struct ModelIsTiny : Message {
    enum ResultCode { KeepSize = 0, RescaleObject = 1 };
    explicit ModelIsTiny(QWidget* parent = nullptr);
    ResultCode exec();
};

struct ResizeModel : Message {
    enum ResultCode { DontScale = 0, ScaleToFit = 1 };
    explicit ResizeModel(QWidget* parent = nullptr);
    ResultCode exec();
};

struct PutOnPlatform : Message {
    enum ResultCode { KeepPosition = 0, MoveToPlatform = 1 };
    explicit PutOnPlatform(QWidget* parent = nullptr);
    ResultCode exec();
};

struct PutOnPlatformZ : Message {
    enum ResultCode { KeepPosition = 0, MoveToPlatform = 1 };
    explicit PutOnPlatformZ(QWidget* parent = nullptr);
    ResultCode exec();
};

struct SaveBeforeClosing : Message {
    enum ResultCode { Cancel = 0, Save = 1, CloseWithoutSaving = 2 };
    explicit SaveBeforeClosing(QWidget* parent = nullptr);
    ResultCode exec();
};

struct SaveBeforeOpening : Message {
    enum ResultCode { Cancel = 0, Save = 1, DiscardChanges = 2 };
    explicit SaveBeforeOpening(QWidget* parent = nullptr);
    ResultCode exec();
};

struct FileChooserOverwriteConfirm : Message {
    enum ResultCode { Cancel = 0, Replace = 1 };
    explicit FileChooserOverwriteConfirm(const QString& fileName, QWidget* parent = nullptr);
    ResultCode exec();
};

struct FilenameTooLongForPrinter : Message {
    enum ResultCode { Cancel = 0, Save = 1 };
    explicit FilenameTooLongForPrinter(const QString& shortName, QWidget* parent = nullptr);
    ResultCode exec();
};

// May be silenced ("dualExtrusionHelpSkip").
struct DualExtrusionHelp : Message {
    enum ResultCode { Closed = 0, OK = 1, LearnMore = 2 };
    explicit DualExtrusionHelp(QWidget* parent = nullptr, QSettings* settings = nullptr);
    ResultCode exec();
};

struct DualExtrudeWithSingleExtruderPrinter : Message {
    enum ResultCode { Cancel = 0, DontConvert = 1, Convert = 2 };
    explicit DualExtrudeWithSingleExtruderPrinter(QWidget* parent = nullptr);
    ResultCode exec();
};

struct LeftExtrudeWithSingleExtruderPrinter : Message {
    enum ResultCode { Cancel = 0, DontConvert = 1, Convert = 2 };
    explicit LeftExtrudeWithSingleExtruderPrinter(QWidget* parent = nullptr);
    ResultCode exec();
};

struct UnfinishedExportJobs : Message {
    enum ResultCode { Cancel = 0, CloseLoomstead = 1 };
    explicit UnfinishedExportJobs(QWidget* parent = nullptr);
    ResultCode exec();
};

struct ConfirmCustomProfileDelete : Message {
    enum ResultCode { KeepProfile = 0, DeleteProfile = 1 };
    explicit ConfirmCustomProfileDelete(const QString& profileName, QWidget* parent = nullptr);
    ResultCode exec();
};

struct TessaloomConfigNeedsUpgrade : Message {
    enum ResultCode { Cancel = 0, Upgrade = 1 };
    explicit TessaloomConfigNeedsUpgrade(QWidget* parent = nullptr);
    ResultCode exec();
};

struct OnboardPreferencesConfirmReset : Message {
    enum ResultCode { Cancel = 0, Reset = 1 };
    explicit OnboardPreferencesConfirmReset(QWidget* parent = nullptr);
    ResultCode exec();
};

struct OnboardPreferencesDiscardChanges : Message {
    enum ResultCode { Cancel = 0, Save = 1, CloseWithoutSaving = 2 };
    explicit OnboardPreferencesDiscardChanges(QWidget* parent = nullptr);
    ResultCode exec();
};

// May be silenced ("skipWarningForOldFirmware"). Usually shown through
// box->maybeShowNonModal(), the answer arriving by box's finished(int).
struct OldFirmwareCheck : Message {
    enum ResultCode { Closed = 0, NotNow = 1, UpgradeFirmware = 2 };
    OldFirmwareCheck(const QString& printerName, const QString& version, QWidget* parent = nullptr,
                     QSettings* settings = nullptr);
    ResultCode exec();
};

struct AllowCancelScan : Message {
    enum ResultCode { KeepScanning = 0, CancelScan = 1 };
    explicit AllowCancelScan(QWidget* parent = nullptr);
    ResultCode exec();
};

struct AllowDiscardScan : Message {
    enum ResultCode { Cancel = 0, DiscardScan = 1 };
    explicit AllowDiscardScan(QWidget* parent = nullptr);
    ResultCode exec();
};

struct AllowRevertScan : Message {
    enum ResultCode { Cancel = 0, RevertScan = 1 };
    explicit AllowRevertScan(QWidget* parent = nullptr);
    ResultCode exec();
};

struct DiscardScanFromComputer : Message {
    enum ResultCode { Cancel = 0, Discard = 1 };
    explicit DiscardScanFromComputer(QWidget* parent = nullptr);
    ResultCode exec();
};

struct DiscardScanFromComputerAndGallerion : Message {
    enum ResultCode { Cancel = 0, Discard = 1 };
    explicit DiscardScanFromComputerAndGallerion(QWidget* parent = nullptr);
    ResultCode exec();
};

struct KillScanToClose : Message {
    enum ResultCode { KeepScanning = 0, Quit = 1 };
    explicit KillScanToClose(QWidget* parent = nullptr);
    ResultCode exec();
};

struct QuitVelmarineBeforeSaving : Message {
    enum ResultCode { Cancel = 0, Quit = 1 };
    explicit QuitVelmarineBeforeSaving(QWidget* parent = nullptr);
    ResultCode exec();
};

// The text comes from the update notice and may hold markup and links; only
// http and https links open.
struct UpdatesAvailable : Message {
    enum ResultCode { Continue = 0, Download = 1 };
    explicit UpdatesAvailable(const QString& text, QWidget* parent = nullptr);
    ResultCode exec();
};

}  // namespace message
