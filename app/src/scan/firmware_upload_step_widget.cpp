/*
 * Gives the upload sequence of FirmwareUploadBase its user interface. The base class reports
 * through the overridden hooks, and stateChanged turns each state into a page by hiding the whole
 * layout and showing the widgets of that state. The step's button goes the other way, straight to
 * the base class, while the chooser and the browse link decide which package it gets. The
 * scanner's name and version are asked for separately whenever the selection page appears. The
 * running upload is guarded twice, by CloseTest against closing the window and by canCancel
 * against leaving the step.
 */
#include "scan/firmware_upload_step_widget.h"

#include "scan/context.h"
#include "scan/program_texts.h"
#include "scan/theme.h"
#include "scan/velmarine_selection.h"

#include <firmware/firmware_combo_box.h>
#include <firmware/firmware_file_chooser.h>
#include <firmware/firmware_settings.h>
#include <firmware/firmware_upload_base.h>
#include <view/close_handler.h>
#include <view/progress_bar.h>
#include <widgets/link_button.h>

#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/methods/get_velmarine_version.h>
#include <brindlex-ui/methods/velmarine_load_name.h>

#include <brindlex/log.h>
#include <brindlex/machine_name.h>

#include <viewkit/movie_widget.h>

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace Scan {

namespace {

using State = Vantrell::FirmwareUploadBase::State;

// The scanner model the packages must name; the serial does not matter.
constexpr std::uint16_t kScannerVendorId = 0x23C1;
constexpr std::uint16_t kScannerProductId = 0xB404;

// Shows the message on the window and lets its box go afterwards.
template <typename Notice>
void showNotice(QWidget* parent) {
    // The box is taken over by the unique_ptr, which is declared after the notice and therefore
    // deletes the box before the notice itself goes.
    Notice notice(parent);
    const std::unique_ptr<brindlex::MessageBox> box(notice.box);
    notice.exec();
}

}  // namespace

// The network access the downloads use: the program's, or one of the step's
// own where the program has none.
class NetworkAccess {
protected:
    explicit NetworkAccess(QNetworkAccessManager* manager)
        : own(manager ? nullptr : new QNetworkAccessManager), manager(manager ? *manager : *own) {}

    // Declared before manager, whose initializer dereferences it when no manager was passed in.
    // Stays null when the program's manager is used, which is then not deleted here.
    std::unique_ptr<QNetworkAccessManager> own;
    QNetworkAccessManager& manager;
};

// NetworkAccess is a base class and not a member because bases are built before members, in the
// order listed: FirmwareUploadBase takes the manager in its constructor, so the manager has to
// exist by then. Destruction runs the other way, so the manager also outlives the upload that uses
// it.
class FirmwareUploadStepWidget::Private : public QObject,
                                          private NetworkAccess,
                                          public Vantrell::FirmwareUploadBase {
public:
    // Refuses to let the window close while the upload runs.
    class CloseTest : public CloseHandler::Test {
    public:
        bool allowClose(QWidget* const parent) override {
            showNotice<message::CloseDuringFirmwareUpload>(parent);
            return false;
        }
    };

    Private(Context& context, FirmwareUploadStepWidget& owner);

    // The hooks of the upload's steps.
    bool hasResetButton() override { return false; }
    void clearFirmwareList() override { chooser->clear(); }
    void addFirmware(const FirmwarePackage& package) override { chooser->addPackage(package); }
    void firmwareListFinished() override { chooser->finishAdding(); }
    void downloadProgress(std::uint32_t received, std::uint32_t total) override {
        // The total may be zero, and dividing by it would not give a usable fraction. The
        // conversion to double comes before the division: 300 of 1200 bytes give 0.25, where whole
        // numbers would give 0.
        progress->setProgress(total == 0 ? 0.0 : double(received) / double(total));
    }
    bool hasSelectedFirmware() override { return chooser->hasSelection(); }
    FirmwarePackage selectedFirmware() override { return chooser->selectedPackage(); }
    void stateChanged(State state) override;
    void finish() override { owner.finish(); }

    void start();
    void selectionChanged();
    void browse();
    void askNameAndVersion();
    // The widgets of the layout, hidden.
    void hideAll();

    Context& context;
    FirmwareUploadStepWidget& owner;
    // Set by start and kept from then on, so the name and version questions go to the same scanner
    // as the upload, even if the selection changes meanwhile.
    brindlex::MachineName machine;
    brindlex::methods::qt::VelmarineLoadName loadName;
    brindlex::methods::qt::GetVelmarineVersion getVersion;
    // Set only while the state is Uploading; null in the others.
    std::shared_ptr<CloseTest> closeTest;
    QVBoxLayout* contents;
    QLabel* name;
    QLabel* version;
    QLabel* chooseLabel;
    Vantrell::FirmwareComboBox* chooser;
    LinkButton* browseButton;
    QLabel* releaseNotes;
    ProgressBar* progress;
    Vantrell::MovieWidget* spinner;
    QLabel* updating;
    QLabel* succeeded;
    QLabel* error;
    LinkButton* cancelButton;
};

FirmwareUploadStepWidget::Private::Private(Context& context, FirmwareUploadStepWidget& owner)
    : NetworkAccess(context.networkAccessManager()),
      FirmwareUploadBase(context.jsonRpc(), manager),
      context(context),
      owner(owner),
      contents(new QVBoxLayout),
      name(new QLabel),
      version(new QLabel),
      chooseLabel(new QLabel(QStringLiteral("Choose Firmware:"))),
      chooser(new Vantrell::FirmwareComboBox),
      browseButton(new LinkButton(QStringLiteral("&Browse..."), QUrl())),
      releaseNotes(new QLabel),
      progress(new ProgressBar(false, nullptr)),
      spinner(new Vantrell::MovieWidget(QStringLiteral(":/velmarine/spinner.gif"))),
      updating(new QLabel(QStringLiteral(
          "Updating Velmarine Firmware. Do not turn off or disconnect your Vantrell Velmarine."))),
      succeeded(new QLabel(
          QStringLiteral("Succesfully updated the firmware on your Vantrell Velmarine."))),
      error(new QLabel(QStringLiteral("Sorry, an error occurred during the firmware update. If "
                                      "problems persist, please visit <a style=\"%1\" "
                                      "href=\"%2\">Vantrell Support</a>.")
                           .arg(linkStyle(false), supportPageAddress()))),
      cancelButton(new LinkButton(QStringLiteral("<< Cancel Update"), QUrl())) {
    contents->setSpacing(4);
    // What the scanner says is shown as it is.
    name->setTextFormat(Qt::PlainText);
    version->setTextFormat(Qt::PlainText);
    chooseLabel->setBuddy(chooser);
    browseButton->setAlignment(Qt::AlignRight);
    cancelButton->setAlignment(Qt::AlignLeft);
    releaseNotes->setWordWrap(true);
    updating->setWordWrap(true);
    succeeded->setWordWrap(true);
    error->setWordWrap(true);
    error->setOpenExternalLinks(true);
    // The widgets of all states share this one column. Hidden widgets take no room in a box
    // layout, so each state looks like a page of its own.
    contents->addWidget(name);
    contents->addWidget(version);
    contents->addSpacing(8);
    contents->addWidget(chooseLabel);
    contents->addWidget(chooser);
    contents->addWidget(browseButton);
    contents->addWidget(releaseNotes);
    contents->addWidget(progress);
    contents->addWidget(spinner);
    contents->addWidget(updating);
    contents->addWidget(succeeded);
    contents->addWidget(error);
    // Takes up the free height, so that the cancel link stays at the bottom whatever is shown
    // above it.
    contents->addStretch();
    contents->addWidget(cancelButton);

    connect(chooser, &Vantrell::FirmwareComboBox::selectionChanged, this,
            &Private::selectionChanged);
    connect(browseButton, &QPushButton::clicked, this, &Private::browse);
    connect(cancelButton, &QPushButton::clicked, &owner, &StepWidget::cancel);
    connect(&loadName, &brindlex::methods::qt::VelmarineLoadName::nameReceived, name,
            &QLabel::setText);
    // Failures that are reported later arrive here. Those thrown by invoke itself are caught in
    // askNameAndVersion, which sets the same text.
    connect(&loadName, &brindlex::methods::qt::VelmarineLoadName::failed, this,
            [this] { name->setText(QStringLiteral("Error reading Velmarine name")); });
    connect(&getVersion, &brindlex::methods::qt::GetVelmarineVersion::versionReceived, this,
            [this](int major, int minor, int patch) {
                version->setText(
                    QStringLiteral("Velmarine Firmware %1.%2.%3").arg(major).arg(minor).arg(patch));
            });
    connect(&getVersion, &brindlex::methods::qt::GetVelmarineVersion::failed, this,
            [this] { version->setText(QStringLiteral("Error retrieving current version")); });
    connect(&context.velmarineSelection(), &VelmarineSelection::disconnected, this, [this] {
        // Losing the scanner ends the step while the user is still choosing or downloading. From
        // the start of the upload on it does not: the base class reports how the upload ends, and
        // the page with the result has to stay readable. The member is written as this->owner
        // because the plain name would mean the constructor's parameter, which the lambda does not
        // capture.
        const State now = state();
        if (now != Uploading && now != UploadSucceeded && now != UploadFailed) this->owner.cancel();
    });
}

void FirmwareUploadStepWidget::Private::start() {
    emit context.showInstructionalImage(
        QPixmap(QStringLiteral(":/velmarine/calibration_complete.png")));
    // Has to be set before the base class starts, because reaching the Selection state makes
    // askNameAndVersion use it.
    machine = context.velmarineSelection().machineName();
    FirmwareUploadBase::start(context.firmwareSettings().url.value().toStdString(),
                              UsbDescriptor{kScannerVendorId, kScannerProductId, std::string()},
                              machine);
}

void FirmwareUploadStepWidget::Private::hideAll() {
    for (int i = 0; i < contents->count(); ++i) {
        // Spacings and stretches are layout items without a widget, for which widget() returns
        // null. Of the 14 items here 12 are widgets.
        if (QWidget* widget = contents->itemAt(i)->widget()) widget->hide();
    }
}

void FirmwareUploadStepWidget::Private::stateChanged(State state) {
    // Dropped on every change of state, whatever the next one is, so that leaving Uploading for
    // success or failure alike ends this object's hold on the test. The Uploading case makes a
    // fresh one.
    closeTest.reset();
    hideAll();
    switch (state) {
        case Selection:
            // The casts give the list a single element type; from the mixed pointer types of the
            // widgets none could be deduced.
            for (QWidget* widget :
                 {static_cast<QWidget*>(name), static_cast<QWidget*>(version),
                  static_cast<QWidget*>(chooseLabel), static_cast<QWidget*>(chooser),
                  static_cast<QWidget*>(browseButton), static_cast<QWidget*>(releaseNotes),
                  static_cast<QWidget*>(cancelButton)}) {
                widget->show();
            }
            owner.setTitle(QStringLiteral("Update Firmware"));
            owner.setButtonText(QStringLiteral("&NEXT"));
            owner.setButtonVisible(true);
            // Nothing to go on with until the catalogue has been read.
            selectionChanged();
            // Asked on every entry into this state, so coming back to the selection page reads
            // both values afresh.
            askNameAndVersion();
            break;
        case Downloading:
            // Reset before it is shown, or a retry would begin with the fraction where the last
            // download stopped.
            progress->setProgress(0);
            progress->show();
            owner.setTitle(QStringLiteral("Downloading Firmware..."));
            owner.setButtonVisible(false);
            break;
        // No widget of the layout is shown; the title and the retry button carry the message.
        case DownloadFailed:
            owner.setTitle(QStringLiteral("Downloading Failed"));
            owner.setButtonText(QStringLiteral("&RETRY"));
            owner.setButtonVisible(true);
            break;
        // hasResetButton returns false, so this state is not expected. If it comes, it is logged
        // and the layout stays hidden.
        case ResetButton:
            BRINDLEX_LOG_ERROR << "Invalid state" << std::endl;
            break;
        case Uploading:
            spinner->show();
            updating->show();
            owner.setTitle(QStringLiteral("Updating Firmware..."));
            // With the button hidden here and the cancel link hidden by hideAll, the page offers
            // nothing to click while the firmware is written.
            owner.setButtonVisible(false);
            closeTest = std::make_shared<CloseTest>();
            // The handler receives a shared pointer to the test, which shows the notice and
            // refuses whenever it is asked.
            context.closeHandler().add(closeTest);
            break;
        case UploadSucceeded:
            succeeded->show();
            owner.setTitle(QStringLiteral("Update Complete"));
            owner.setButtonText(QStringLiteral("&CONTINUE"));
            owner.setButtonVisible(true);
            break;
        case UploadFailed:
            error->show();
            // Unlike the page for success, this one offers a way out besides the button, since the
            // user may not want to retry.
            cancelButton->show();
            owner.setTitle(QStringLiteral("Update Failed"));
            owner.setButtonText(QStringLiteral("&RETRY"));
            owner.setButtonVisible(true);
            break;
    }
}

void FirmwareUploadStepWidget::Private::askNameAndVersion() {
    // Cleared first, so that a value read earlier is not taken for the current one while the
    // answer is on its way.
    name->clear();
    try {
        loadName.invoke(context.jsonRpc(), machine);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        name->setText(QStringLiteral("Error reading Velmarine name"));
    }
    version->clear();
    // A block of its own, so that a failure to ask for the name does not keep the version from
    // being asked for.
    try {
        getVersion.invoke(context.jsonRpc(), machine);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        version->setText(QStringLiteral("Error retrieving current version"));
    }
}

void FirmwareUploadStepWidget::Private::selectionChanged() {
    // Called by the chooser's signal and also directly on entering Selection, so the button
    // matches the list even when no signal has come. In the text below, arg fills the
    // lowest-numbered marker it finds, so the lone %2 takes the description. Escaping makes a
    // "<b>" in it appear as those three characters and not as bold type.
    if (chooser->hasSelection()) {
        owner.setButtonEnabled(true);
        // The catalogue's text, shown as it is.
        releaseNotes->setText(
            QStringLiteral("<p>Release Notes:<p>%2")
                .arg(QString::fromStdString(chooser->selectedPackage().manifest().description)
                         .toHtmlEscaped()));
    } else {
        owner.setButtonEnabled(false);
        releaseNotes->clear();
    }
}

void FirmwareUploadStepWidget::Private::browse() {
    try {
        Vantrell::FirmwareSettings& settings = context.firmwareSettings();
        const auto chosen =
            Vantrell::browseForFirmware(owner.window(), settings.defaultBrowsePath.value());
        // Empty when no package was chosen; nothing changes then.
        if (!chosen) return;
        // Tested before anything is stored: a package for another device neither enters the list
        // nor changes the path where the next browsing begins.
        if (chosen->package.supportsMachine(usbDescriptor())) {
            settings.defaultBrowsePath.setValue(chosen->path);
            chooser->addPackage(chosen->package);
        } else {
            showNotice<message::FirmwarePackageDoesNotMatchDevice>(owner.window());
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

FirmwareUploadStepWidget::FirmwareUploadStepWidget(Context& context)
    : StepWidget(context), d(std::make_unique<Private>(context, *this)) {
    setContents(d->contents);
}

FirmwareUploadStepWidget::~FirmwareUploadStepWidget() = default;

void FirmwareUploadStepWidget::internalStart() { d->start(); }

// The same button reads next, retry or continue depending on the state. The click is passed on
// without saying which, as the base class knows its own state.
void FirmwareUploadStepWidget::buttonClicked() { d->FirmwareUploadBase::buttonClicked(); }

StepWidget::CancelResult FirmwareUploadStepWidget::canCancel() {
    // Only a running upload refuses. A download, a failure or a finished update can be left, and
    // the notice is the same one that closing the window brings up.
    if (d->state() == Vantrell::FirmwareUploadBase::Uploading) {
        showNotice<message::CloseDuringFirmwareUpload>(window());
        return Refused;
    }
    return Canceled;
}

}  // namespace Scan
