/*
 * Leads the user through three pages: choose a version, download it, upload it to the printer.
 * Private holds the widgets and the state handed from page to page: printerChanged() finds the
 * machine name and product ID, loadVersions() fills the list for them, download() keeps the path
 * of the fetched file and upload() sends that file. The two transfers block the event loop, so
 * each has a start method that sets up and paints its page first. Errors become text on the page,
 * and a failed upload turns the last button into a way back to the download.
 */
#include "brindlex-ui/firmware_upload/firmware_upload_dialog.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/util/firmware_version_text.h"
#include "util/ui_log.h"

#include <brindlex/json_extract.h>
#include <brindlex/json_rpc_exception.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace brindlex {
namespace ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Created without a parent; the layout it is put into hands it to the page, which then deletes it.
QLabel* namedLabel(const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* namedButton(const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A page: its content above a row with a cancel button on the left and an
// action button on the right.
QWidget* page(QLayout* content, QPushButton* cancel, QPushButton* action) {
    // Has no parent until the stacked widget takes it over.
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(content);
    auto* row = new QHBoxLayout;
    row->addWidget(cancel, 0, Qt::AlignLeft);
    row->addStretch();
    row->addWidget(action, 0, Qt::AlignRight);
    layout->addLayout(row);
    return widget;
}

// The member of a JSON object, or null.
Json::Value memberOf(const Json::Value& object, const char* key) {
    // The member is copied, so the result does not depend on the object staying alive.
    const Json::Value* member = findMember(object, key);
    return member != nullptr ? *member : Json::Value();
}

}  // namespace

// Being a QObject, it can be the receiver of the button connections, which Qt drops when the
// dialog destroys it.
class FirmwareUploadDialog::Private : public QObject {
public:
    Private(BrindlexQt& connection, Printer* printer, FirmwareUploadDialog* dialog);

    void printerChanged();
    void loadVersions();
    void showVersionError(const QString& text);
    void versionSelected(int index);
    void updateCurrentVersion();
    void startDownload();
    void download();
    void startUpload();
    void upload();
    static bool hasResetButton(const Printer* printer);

    // Next needs both a printer and a list that holds real versions rather than an error text.
    void updateNext() { next->setEnabled(printer != nullptr && !versionError); }

    Brindlex& client;
    FirmwareUploadDialog* dialog;
    // Fixed for the life of the dialog. Null is allowed and gives an empty selection page.
    Printer* const printer;
    // Machine and productId are set together by printerChanged() once a match is found; both the
    // version list and the download are requested with them.
    std::string machine;
    int productId = 0;
    // Runs parallel to the version list: entry i describes item i. It is empty when the list shows
    // only an error text.
    QStringList descriptions;
    bool versionError = false;
    std::string firmwarePath;
    // Index 0 is the selection, 1 the download and 2 the upload, in the order in which the
    // constructor adds them.
    QStackedWidget* pages;

    QLabel* bot = namedLabel("botLabel", QStringLiteral("No Printer"));
    QLabel* currentVersion = namedLabel("currentVersionLabel");
    QComboBox* versions = new QComboBox;
    QLabel* description = namedLabel("descriptionLabel");
    QPushButton* selectionCancel = namedButton("selectionCancelButton", QStringLiteral("&Cancel"));
    QPushButton* next = namedButton("nextButton", QStringLiteral("&Next"));

    QLabel* downloadText = namedLabel("downloadLabel");
    QPushButton* downloadCancel = namedButton("downloadCancelButton", QStringLiteral("&Cancel"));
    QPushButton* uploadButton = namedButton("uploadButton", QStringLiteral("&Upload"));

    QLabel* uploadText = namedLabel("uploadLabel");
    QPushButton* uploadCancel = namedButton("uploadCancelButton", QStringLiteral("&Cancel"));
    QPushButton* finish = namedButton("finishButton", QString());
};

FirmwareUploadDialog::Private::Private(BrindlexQt& connection, Printer* printer,
                                       FirmwareUploadDialog* dialog)
    : client(connection), dialog(dialog), printer(printer), pages(new QStackedWidget(dialog)) {
    versions->setObjectName(QStringLiteral("versionList"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bot:"), bot);
    form->addRow(QStringLiteral("Current Version:"), currentVersion);
    form->addRow(QStringLiteral("&Available Versions:"), versions);
    form->addRow(QStringLiteral("Description:"), description);
    pages->addWidget(page(form, selectionCancel, next));

    auto* downloadContent = new QVBoxLayout;
    downloadContent->addWidget(downloadText);
    uploadButton->setAutoDefault(true);
    pages->addWidget(page(downloadContent, downloadCancel, uploadButton));

    auto* uploadContent = new QVBoxLayout;
    uploadContent->addWidget(uploadText);
    pages->addWidget(page(uploadContent, uploadCancel, finish));

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
}

void FirmwareUploadDialog::Private::printerChanged() {
    try {
        if (printer == nullptr) {
            showVersionError(QString());
            updateCurrentVersion();
            return;
        }
        // Asked for first, so an exception for the port goes to the handlers below before the
        // labels are filled in.
        const Port port = client.portFromName(printer->portName());
        bot->setText(qs(printer->displayName()));
        const Json::Value machines = client.getUploadableMachines();
        updateCurrentVersion();
        const std::vector<std::string> names = printer->machineNames();
        // The first uploadable machine that is also among the printer's names wins, so the order
        // of the service's list decides when several match. With machines A, B, C and names C, B
        // the choice is B.
        for (const Json::Value& entry : machines) {
            if (!entry.isString()) continue;
            if (std::find(names.begin(), names.end(), entry.asString()) != names.end()) {
                machine = entry.asString();
                productId = port.pid;
                loadVersions();
                return;
            }
        }
        showVersionError(QStringLiteral("No Firmware Found"));
    } catch (const JsonRpcException& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        // The error data is searched as text for this word, which is what separates a failed
        // internet connection from other errors here.
        if (e.data().toStyledString().find("urlopen") != std::string::npos) {
            showVersionError(FirmwareUploadDialog::tr("Unable to connect to internet"));
            // Shown after the list has been put into its error state. As this runs inside the
            // dialog's constructor, the box appears before the dialog does.
            message::FirmwareUploadNoInternetConnection(dialog).exec();
        } else {
            showVersionError(QStringLiteral("Error: %1").arg(qs(e.message())));
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        showVersionError(QStringLiteral("Error: ") + qs(e.what()));
    } catch (...) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Unknown error"));
        showVersionError(QStringLiteral("Unknown Error"));
    }
}

void FirmwareUploadDialog::Private::loadVersions() {
    // The old state is cleared before the request. An exception from the request is left to the
    // handlers in printerChanged(), which put an error text in the list.
    versionError = false;
    versions->clear();
    descriptions.clear();
    versions->setEnabled(true);
    const std::set<FirmwareVersion> offered = client.getMachineVersions(machine, productId);
    if (offered.empty()) {
        showVersionError(QStringLiteral("No Versions Found"));
    } else {
        for (const FirmwareVersion& version : offered) {
            // One sentence per line.
            QString text = qs(version.description());
            // Double spaces go first so that the next step leaves no space at the start of a line:
            // "One.  Two." becomes "One. Two." and then two lines.
            text.replace(QStringLiteral("  "), QStringLiteral(" "));
            text.replace(QStringLiteral(". "), QStringLiteral(".\n"));
            // Must come before addItem(): the first item added becomes current, which runs
            // versionSelected(0) and reads this entry.
            descriptions << text;
            versions->addItem(firmwareVersionToQString(version));
        }
    }
    // The set is sorted in ascending order, so the last item is the highest version by its own
    // ordering and is preselected.
    if (versions->count() > 0) versions->setCurrentIndex(versions->count() - 1);
    // Called directly as well, since setCurrentIndex() emits nothing when the index stays the
    // same, as with a single version.
    versionSelected(versions->currentIndex());
    updateNext();
}

// Turns the list into a disabled field whose one item is the text; a null printer passes an empty
// text.
void FirmwareUploadDialog::Private::showVersionError(const QString& text) {
    versions->clear();
    versions->setEnabled(false);
    versions->addItem(text);
    // Adding the item can run versionSelected(), which sets Next by the old flag. That is why the
    // button is disabled again after the flag is set.
    versionError = true;
    next->setEnabled(false);
}

void FirmwareUploadDialog::Private::versionSelected(int index) {
    updateNext();
    // The index is -1 while the list is empty, and 0 for an error text that has no description;
    // both give an empty label.
    description->setText(index >= 0 && index < descriptions.size() ? descriptions.at(index)
                                                                   : QString());
}

void FirmwareUploadDialog::Private::updateCurrentVersion() {
    currentVersion->setText(
        printer != nullptr ? firmwareVersionToQString(printer->firmwareVersion()) : QString());
}

// Reached from Next and also from Retry after a failed upload, so it resets the page's text and
// button each time.
void FirmwareUploadDialog::Private::startDownload() {
    downloadText->setText(QStringLiteral("Downloading new firmware..."));
    uploadButton->setEnabled(false);
    pages->setCurrentIndex(1);
    // The download blocks the event loop; show the page first.
    pages->repaint();
    download();
}

void FirmwareUploadDialog::Private::download() {
    QString text;
    try {
        // The version is read back from the text shown in the list, so firmwareVersionToQString()
        // has to produce text that this constructor can parse.
        const FirmwareVersion version(versions->currentText().toStdString());
        firmwarePath = client.downloadFirmware(machine, productId, version);
        if (hasResetButton(printer)) {
            text = QStringLiteral(
                "Ready to upload firmware.\n \nPress the reset button on the back of your "
                "Vantrell immediately after clicking\nUpload. Note that the correct timing for "
                "pressing the reset button may vary from\ncomputer to computer.");
        } else {
            text = QStringLiteral(
                "Ready to upload firmware.\n \nClick the Upload button to start the process.");
        }
        // Reached only when both the download and hasResetButton() succeed. After a failure the
        // button stays disabled, as startDownload() left it, and Cancel is the way out.
        uploadButton->setEnabled(true);
    } catch (const JsonRpcException& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        text =
            QStringLiteral("Download failed:\n") + qs(memberOf(e.data(), "error").toStyledString());
    } catch (const std::runtime_error& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        text = FirmwareUploadDialog::tr("Download failed\n\n%1").arg(qs(e.what()));
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        text = QStringLiteral("Download failed");
    } catch (...) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Unknown error"));
        text = QStringLiteral("Download failed");
    }
    downloadText->setText(text);
}

// Decides which instructions the download page shows. A null printer counts as the unknown type. A
// type that is not listed throws, and download() turns that into an error text, so a new printer
// type needs a case here.
bool FirmwareUploadDialog::Private::hasResetButton(const Printer* printer) {
    switch (printer != nullptr ? printer->type() : Printer::TYPE_UNKNOWN) {
        case Printer::CORVELA_2:
        case Printer::CORVELA_2X:
            return false;
        case Printer::CORVELA_SINGLE:
        case Printer::CORVELA_DUAL:
        case Printer::QUINTOR_SINGLE:
        case Printer::QUINTOR_DUAL:
            return true;
        default:
            throw std::runtime_error("hasResetButton failed");
    }
}

void FirmwareUploadDialog::Private::startUpload() {
    uploadText->setText(
        QStringLiteral("Uploading new firmware...\nThis may take a couple minutes to complete."));
    pages->setCurrentIndex(2);
    // With Cancel hidden and the other button disabled, the page offers nothing to click during
    // the upload; upload() brings Cancel back only after a failure.
    uploadCancel->hide();
    finish->setText(QStringLiteral("&OK"));
    finish->setEnabled(false);
    finish->setAutoDefault(true);
    // The upload blocks the event loop; show the page first.
    pages->repaint();
    upload();
}

void FirmwareUploadDialog::Private::upload() {
    QString text;
    // Set only after uploadFirmware() has returned; it decides below whether the button closes the
    // dialog or starts over.
    bool uploaded = false;
    try {
        if (printer != nullptr) {
            client.uploadFirmware(printer->key(), firmwarePath);
            text = QStringLiteral("Firmware upload successful");
            uploaded = true;
        } else {
            text = QStringLiteral("Upload failed:\nPrinter disconnected");
        }
    } catch (const JsonRpcException& e) {
        BRINDLEX_UI_LOG(LogError, qs(e.what()));
        const Json::Value name = memberOf(e.data(), "name");
        // The type is tested first because asString() throws for an object or array, and the
        // handlers below would not catch an exception thrown inside this one.
        text = name.isString() && name.asString() == "PrinterThreadNotIdleError"
                   ? QStringLiteral("Upload failed:\nCannot upload firmware while printing")
                   : QStringLiteral("Upload failed:\nUnknown error from brindlex");
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Unknown error: ") + qs(e.what()));
        text = QStringLiteral("Upload failed:\nUnknown error");
    } catch (...) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Unknown error"));
        text = QStringLiteral("Upload failed:\nUnknown error");
    }
    // The button may still be wired from an earlier attempt. Without this, a success after a retry
    // would close the dialog and also start another download, and repeated failures would start
    // several.
    disconnect(finish, &QPushButton::clicked, nullptr, nullptr);
    if (uploaded) {
        connect(finish, &QPushButton::clicked, dialog, &QDialog::accept);
    } else {
        uploadCancel->show();
        finish->setText(QStringLiteral("&Retry"));
        // A retry fetches the firmware again instead of only repeating the upload.
        connect(finish, &QPushButton::clicked, this, &Private::startDownload);
    }
    finish->setEnabled(true);
    uploadText->setText(text);
}

FirmwareUploadDialog::FirmwareUploadDialog(BrindlexQt& connection, Printer* printer,
                                           QWidget* parent)
    : QDialog(parent), d(std::make_unique<Private>(connection, printer, this)) {
    d->updateNext();
    // Connected before printerChanged() fills the list, so that the items it adds already update
    // the description and the Next button.
    connect(d->versions, QOverload<int>::of(&QComboBox::currentIndexChanged), d.get(),
            &Private::versionSelected);
    connect(d->next, &QPushButton::clicked, d.get(), &Private::startDownload);
    connect(d->uploadButton, &QPushButton::clicked, d.get(), &Private::startUpload);
    for (QPushButton* cancel : {d->selectionCancel, d->downloadCancel, d->uploadCancel}) {
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    d->printerChanged();
    QString title = QStringLiteral("Upload Firmware");
    if (printer != nullptr) title += QStringLiteral(" - ") + qs(printer->displayName());
    setWindowTitle(title);
}

FirmwareUploadDialog::~FirmwareUploadDialog() = default;

}  // namespace ui
}  // namespace brindlex
