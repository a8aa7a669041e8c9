/*
 * Turns catalogue rows into modal message boxes and their button codes into typed answers. Each
 * message class passes its row name and arguments to the Message constructor, which builds the
 * box; exec then calls run to show it, and either drops the code or casts it to the class's
 * ResultCode. Most classes come from the macros below, while those that choose between rows or
 * take a settings object are written out by hand. Class names, row names and button codes must
 * therefore change together with the catalogue.
 */
#include "brindlex-ui/core/messages.h"

#include "core/message_catalog.h"

#include <QCoreApplication>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <vector>

namespace message {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Needs a row with a linkPath. Both the address and the visible text are escaped, since the result
// is put into a rich text. RemoveScheme leaves an address that starts with two slashes, and mid(2)
// cuts those.
QString linkHtml(const catalog::Entry& entry) {
    const QString address = catalog::makerSite() + QLatin1String(entry.linkPath);
    // Without a link text the address is shown without its scheme.
    const QString shown =
        entry.linkText ? tr(entry.linkText) : QUrl(address).toString(QUrl::RemoveScheme).mid(2);
    return "<a href=\"" + address.toHtmlEscaped() + "\">" + shown.toHtmlEscaped() + "</a>";
}

}  // namespace

// An unknown name throws from find before the box exists, which is why box starts as null.
Message::Message(const char* name, QWidget* parent, const QStringList& args, QSettings* settings)
    : box(nullptr) {
    const catalog::Entry& entry = catalog::find(name);
    const QString title = catalog::fill(tr(entry.title), args);
    QString text = catalog::fill(tr(entry.text), args);
    // The link is added after fill, so a percent sign and digit in the address cannot be taken for
    // a placeholder.
    if (entry.linkPath) text += linkHtml(entry) + tr(entry.afterLink);

    std::vector<brindlex::MessageBox::Button> buttons;
    // The loop is bounded by the array as well as by a null text, because a row with three real
    // buttons has no empty slot to stop at.
    for (const catalog::ButtonRow& button : entry.buttons) {
        if (!button.text) break;
        buttons.emplace_back(tr(button.text), button.code,
                             button.isDefault ? brindlex::MessageBox::Button::Default
                                              : brindlex::MessageBox::Button::None);
    }
    // Both parts are needed to remember a choice: a store from the caller and a key from the row.
    // If either is null, the box is built without them.
    if (settings && entry.settingsKey) {
        box = new brindlex::MessageBox(buttons, title, text, entry.icon, settings,
                                       QLatin1String(entry.settingsKey), parent);
    } else {
        box = new brindlex::MessageBox(buttons, title, text, entry.icon, parent);
    }
    // Names of files, printers and profiles are shown as they are; only the
    // catalogue's own rich texts (and the update notice) are read as markup.
    box->setTextFormat(entry.richText ? Qt::RichText : Qt::PlainText);
}

// The finish code is read after the modal call has returned, since the answer does not exist
// earlier.
int Message::run() const {
    box->maybeShowModal();
    return box->finishCode();
}

// #Name turns the class name into the lookup key, so renaming a class without its row makes its
// constructor throw.
#define NOTICE(Name)                                        \
    Name::Name(QWidget* parent) : Message(#Name, parent) {} \
    void Name::exec() { run(); }
#define NOTICE_1(Name, Arg)                                                            \
    Name::Name(const QString& arg, QWidget* parent) : Message(#Name, parent, {arg}) {} \
    void Name::exec() { run(); }
#define QUESTION(Name)                                      \
    Name::Name(QWidget* parent) : Message(#Name, parent) {} \
    Name::ResultCode Name::exec() { return static_cast<ResultCode>(run()); }
#define QUESTION_1(Name)                                                               \
    Name::Name(const QString& arg, QWidget* parent) : Message(#Name, parent, {arg}) {} \
    Name::ResultCode Name::exec() { return static_cast<ResultCode>(run()); }

BRINDLEX_UI_NOTICES(NOTICE, NOTICE_1)

QUESTION(ModelIsTiny)
QUESTION(ResizeModel)
QUESTION(PutOnPlatform)
QUESTION(PutOnPlatformZ)
QUESTION(SaveBeforeClosing)
QUESTION(SaveBeforeOpening)
QUESTION_1(FileChooserOverwriteConfirm)
QUESTION_1(FilenameTooLongForPrinter)
QUESTION(DualExtrudeWithSingleExtruderPrinter)
QUESTION(LeftExtrudeWithSingleExtruderPrinter)
QUESTION(UnfinishedExportJobs)
QUESTION_1(ConfirmCustomProfileDelete)
QUESTION(TessaloomConfigNeedsUpgrade)
QUESTION(OnboardPreferencesConfirmReset)
QUESTION(OnboardPreferencesDiscardChanges)
QUESTION(AllowCancelScan)
QUESTION(AllowDiscardScan)
QUESTION(AllowRevertScan)
QUESTION(DiscardScanFromComputer)
QUESTION(DiscardScanFromComputerAndGallerion)
QUESTION(KillScanToClose)
QUESTION(QuitVelmarineBeforeSaving)
QUESTION_1(UpdatesAvailable)

namespace {

// The catalogue row that says why a save failed.
const char* savingErrorName(int systemError) {
    switch (systemError) {
        case 0:
        case EACCES:
        case EPERM:
            return "ErrorSavingModel";
        case ENOSPC:
#ifdef EDQUOT
        // Guarded because not all platforms define this code.
        case EDQUOT:
#endif
            return "ErrorSavingModelNoSpace";
        case EROFS:
            return "ErrorSavingModelReadOnly";
        default:
            return "ErrorSavingModelSystemError";
    }
}

}  // namespace

ErrorSavingModel::ErrorSavingModel(const QString& path, QWidget* parent)
    : ErrorSavingModel(path, 0, parent) {}
// The strerror text is passed for each code but appears just in the row that contains %2; fill
// ignores surplus arguments. It comes in the locale's encoding, hence fromLocal8Bit.
ErrorSavingModel::ErrorSavingModel(const QString& path, int systemError, QWidget* parent)
    : Message(savingErrorName(systemError), parent,
              {path, QString::fromLocal8Bit(std::strerror(systemError))}) {}
void ErrorSavingModel::exec() { run(); }

// An empty logFolder selects the row without %2, so no empty pair of quotes is shown.
ThingsFolderUnavailable::ThingsFolderUnavailable(const QString& thingsPath,
                                                 const QString& logFolder, QWidget* parent)
    : Message(logFolder.isEmpty() ? "ThingsFolderUnavailableNoLog" : "ThingsFolderUnavailable",
              parent, {thingsPath, logFolder}) {}
void ThingsFolderUnavailable::exec() { run(); }

MaterialPCLAlert::MaterialPCLAlert(QWidget* parent, QSettings* settings)
    : Message("MaterialPCLAlert", parent, {}, settings) {}
void MaterialPCLAlert::exec() { run(); }

DualExtrusionHelp::DualExtrusionHelp(QWidget* parent, QSettings* settings)
    : Message("DualExtrusionHelp", parent, {}, settings) {}
DualExtrusionHelp::ResultCode DualExtrusionHelp::exec() { return static_cast<ResultCode>(run()); }

// The argument order matters: printerName fills %1 and version fills %2.
OldFirmwareCheck::OldFirmwareCheck(const QString& printerName, const QString& version,
                                   QWidget* parent, QSettings* settings)
    : Message("OldFirmwareCheck", parent, {printerName, version}, settings) {}
OldFirmwareCheck::ResultCode OldFirmwareCheck::exec() { return static_cast<ResultCode>(run()); }

}  // namespace message
