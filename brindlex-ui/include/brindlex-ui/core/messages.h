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

// Every message with one button, the ones with a text argument under the
// argument's name: the declarations here and the definitions in the
// library expand this one list.
#define BRINDLEX_UI_NOTICES(NOTICE, NOTICE_1)                 \
    NOTICE(FileNotFound)                                      \
    NOTICE(ModelBoundingBoxIsEmpty)                           \
    NOTICE(ZazivFileVersionError)                             \
    NOTICE(ObjectsUpdated)                                    \
    NOTICE(ImageLoadFailed)                                   \
    NOTICE(NothingOnPlate)                                    \
    NOTICE(FailedToStartPrint)                                \
    NOTICE(PrinterIsBusy)                                     \
    NOTICE(ExportJobMoverFailed)                              \
    NOTICE_1(CustomProfileAlreadyExists, profileName)         \
    NOTICE(CustomProfileDeleteFailed)                         \
    NOTICE(CustomProfileEditFailed)                           \
    NOTICE(SlashesInCustomProfileName)                        \
    NOTICE(InvalidCustomProfileName)                          \
    NOTICE(TessaloomConfigTooNew)                             \
    NOTICE_1(ConnectToPortFailed, port)                       \
    NOTICE(QuorCalibrationStart)                              \
    NOTICE(QuorCalibrationDone)                               \
    NOTICE(OnboardPreferencesFailedReset)                     \
    NOTICE(OnboardPreferencesFailedWrite)                     \
    NOTICE_1(OnboardPreferencesGenericError, firmwareVersion) \
    NOTICE(OnboardPreferencesMissingEepromMap)                \
    NOTICE(OnboardPreferencesPrinterAddedError)               \
    NOTICE(OnboardPreferencesPrinterBusy)                     \
    NOTICE(OnboardPreferencesPrinterNotConnected)             \
    NOTICE(OnboardPreferencesSuccessfulReset)                 \
    NOTICE(OnboardPreferencesSuccessfulWrite)                 \
    NOTICE(FirmwareUploadNoInternetConnection)                \
    NOTICE(CloseDuringFirmwareUpload)                         \
    NOTICE(FirmwarePackageDoesNotMatchDevice)                 \
    NOTICE(InvalidFirmwarePackage)                            \
    NOTICE(ExecLoomsteadFailed)                               \
    NOTICE(GallerionNameRequired)                             \
    NOTICE(GallerionDescriptionRequired)                      \
    NOTICE(GallerionNameTooLong)                              \
    NOTICE(GallerionSignInFailed)                             \
    NOTICE(GallerionUploadFailed)                             \
    NOTICE(BackgroundServiceUnavailable)                      \
    NOTICE(BrindlexNotConnected)                              \
    NOTICE(GenericBrindlexError)                              \
    NOTICE(WindowsServiceError)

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

BRINDLEX_UI_NOTICES(BRINDLEX_UI_NOTICE, BRINDLEX_UI_NOTICE_1)

#undef BRINDLEX_UI_NOTICE
#undef BRINDLEX_UI_NOTICE_1

// A save of `path` failed. With the system's error number (errno) of the
// failure the text says what the system said: no space left, a read-only
// place, no permission or the system's own words for anything else; without
// one (0) it asks for the permission to save there.
struct ErrorSavingModel : Message {
    explicit ErrorSavingModel(const QString& path, QWidget* parent = nullptr);
    ErrorSavingModel(const QString& path, int systemError, QWidget* parent = nullptr);
    void exec();
};

// The user's things folder `thingsPath` cannot be made; this run's log is
// kept in `logFolder` instead (none when it is empty).
struct ThingsFolderUnavailable : Message {
    ThingsFolderUnavailable(const QString& thingsPath, const QString& logFolder,
                            QWidget* parent = nullptr);
    void exec();
};

// The flexible filament reminder; may be silenced.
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

// May be silenced.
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

// May be silenced. Usually shown through box->maybeShowNonModal(), the
// answer arriving by box's finished(int).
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
