/*
 * Presents the scan that was last stored in the library, uploads it in the background if the
 * preferences ask for it, and offers to share, print, copy or rescan. Each start resets the page
 * and creates a new sync object, which the share dialog also receives. The remote ID ties the
 * sharing parts together: it is 0 until a share succeeds, and any other value turns the share
 * button into a link to the public page. The ID is also passed to the context, and onStop clears
 * it there.
 */
#include "scan/scan_finished_step_widget.h"

#include "core/preferences.h"
#include "gallerion/public_zaziv_url.h"
#include "scan/context.h"
#include "scan/gallerion_private_sync.h"
#include "scan/gallerion_setup_dialog.h"
#include "scan/icon_button.h"
#include "scan/library.h"
#include "scan/run_loomstead.h"
#include "scan/settings.h"
#include "scan/share_dialog.h"
#include "scan/theme.h"
#include "util/desktop.h"
#include "widgets/separator.h"

#include <brindlex/log.h>

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

// Being a QObject lets it act as the receiver of connections, which Qt drops when it is destroyed.
class ScanFinishedStepWidget::Private : public QObject {
public:
    Private(Context& context, ScanFinishedStepWidget* step) : context(context), step(step) {}

    // Hides QObject::tr, so that the texts are looked up under the step's translation context and
    // not under QObject's.
    QString tr(const char* text) const { return ScanFinishedStepWidget::tr(text); }

    // Passes the ID to the context and matches the button text to it; call it after each change of
    // remoteZazivId so that the three agree.
    void updateShareButton() {
        context.setRemoteZazivID(Gallerion::ZazivID(remoteZazivId));
        shareButton->setText(remoteZazivId != 0 ? tr("View on Gallerion")
                                                : tr("Share on Gallerion"));
    }

    void start() {
        // The step's own main button is hidden because the "Scan Again" button in the body ends
        // the step instead.
        step->setButtonVisible(false);
        emit context.showView3D();
        // Reset ahead of the code that can throw, so that the button never offers the previous
        // scan's page for this one.
        remoteZazivId = 0;
        updateShareButton();
        try {
            const QString path = context.library().lastScanArchivePath();
            // The file name is the user's text, never markup.
            nameLabel->setText(tr("Name: %1<br/><br/>Saved to your Things folder")
                                   .arg(QFileInfo(path).fileName().toHtmlEscaped()));
            // Set again on each start, because the last run may have left its outcome in the
            // label.
            syncLabel->setText(tr("Syncing your scan to Gallerion..."));
            // Created even when automatic sync is off, because share() hands it to the dialog.
            // completeBaseName cuts only the last suffix: "cup.v2.zip" gives "cup.v2".
            privateSync = std::make_shared<GallerionPrivateSync>(
                context, context.createZaziv(), QFileInfo(path).completeBaseName());
            connect(privateSync.get(), &GallerionPrivateSync::finished, this,
                    &Private::syncFinished);
            connect(privateSync.get(), &GallerionPrivateSync::failed, this, &Private::syncFailed);
            if (context.preferences()->syncScansToGallerion()) {
                syncLabel->show();
                privateSync->start();
            } else {
                syncLabel->hide();
            }
            // Runs after privateSync is set, which the dialog needs, and holds up start() until
            // the dialog closes.
            if (context.settings().autoShowShareDialog.value()) share();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            nameLabel->setText(tr("No scan loaded"));
        }
    }

    void shareButtonClicked() {
        try {
            // Once the scan is shared, a click opens its page in place of the dialog.
            if (remoteZazivId != 0) {
                openUrl(QString::fromStdString(
                    Gallerion::publicZazivUrl(Gallerion::ZazivID(remoteZazivId))));
            } else {
                share();
            }
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void share() {
        // Requests also come from the context's shareRequested signal, which can fire while
        // another step is showing.
        if (!step->isRunning()) return;
        Preferences& preferences = *context.preferences();
        if (!preferences.gallerionAccessToken().isValid()) {
            GallerionSetupDialog setup(*context.networkAccessManager(), preferences,
                                       step->window());
            // Accepting the setup is not enough by itself: the token is checked again, and sharing
            // goes on only if it is now valid.
            if (setup.exec() != QDialog::Accepted ||
                !preferences.gallerionAccessToken().isValid()) {
                return;
            }
        }
        ShareDialog dialog(context, privateSync, step->window());
        dialog.exec();
        // Read after exec returns. If the dialog ends without a valid ID, the value falls back to
        // 0 and the button offers sharing again.
        const Gallerion::ZazivID shared = dialog.zazivID();
        remoteZazivId = shared.isValid() ? shared.get() : 0;
        updateShareButton();
    }

    void printClicked() {
        try {
            // The QPointer turns null if the window is destroyed, so the callee can detect that
            // instead of holding a dangling pointer.
            RunLoomstead::launch(context.library().lastScanArchivePath(),
                                 QPointer<QWidget>(step->window()));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void syncFinished() {
        BRINDLEX_LOG_INFO << "Gallerion auto-upload finished" << std::endl;
        syncLabel->setText(tr("Scan synced to Gallerion"));
    }

    // A failed sync changes only the label; the step goes on and sharing by hand remains
    // available.
    void syncFailed() {
        BRINDLEX_LOG_INFO << "Gallerion auto-upload failed" << std::endl;
        syncLabel->setText(tr("Sync to Gallerion failed"));
    }

    Context& context;
    ScanFinishedStepWidget* const step;
    std::shared_ptr<GallerionPrivateSync> privateSync;
    // 0 means not shared; share() maps an invalid ID to it.
    int remoteZazivId = 0;
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* nameLabel = new QLabel;
    QLabel* syncLabel = new QLabel;
    Separator* separator = new Separator(QColor(148, 149, 154));
    IconButton* shareButton =
        new IconButton(QString(), QPixmap(QStringLiteral(":/velmarine/share.png")));
    IconButton* printButton = new IconButton(ScanFinishedStepWidget::tr("Print with Loomstead"),
                                             QPixmap(QStringLiteral(":/velmarine/loomstead.png")));
    IconButton* saveButton = new IconButton(ScanFinishedStepWidget::tr("Save a copy"),
                                            QPixmap(QStringLiteral(":/velmarine/save.png")));
    IconButton* rescanButton = new IconButton(ScanFinishedStepWidget::tr("Scan Again"),
                                              QPixmap(QStringLiteral(":/velmarine/rescan.png")));
};

ScanFinishedStepWidget::ScanFinishedStepWidget(Context& context)
    : StepWidget(tr("Scan Complete!"), tr("NEW SCAN"), context),
      d(std::make_unique<Private>(context, this)) {
    setLabelColor(d->nameLabel, Qt::white);
    setLabelColor(d->syncLabel, Qt::white);
    clearContentsMargins(d->layout);
    // The casts give the list elements one common type, without which the braced list could not be
    // deduced. The order here is the order on the page.
    for (QWidget* widget :
         {static_cast<QWidget*>(d->nameLabel), static_cast<QWidget*>(d->syncLabel),
          static_cast<QWidget*>(d->separator), static_cast<QWidget*>(d->shareButton),
          static_cast<QWidget*>(d->printButton), static_cast<QWidget*>(d->saveButton),
          static_cast<QWidget*>(d->rescanButton)}) {
        d->layout->addWidget(widget);
    }
    d->layout->addStretch();
    setContents(d->layout);

    // Lets a request made elsewhere through the context act exactly like a click on the share
    // button.
    connect(&context, &Context::shareRequested, d.get(), &Private::shareButtonClicked);
    connect(d->shareButton, &QAbstractButton::clicked, d.get(), &Private::shareButtonClicked);
    connect(d->printButton, &QAbstractButton::clicked, d.get(), &Private::printClicked);
    // Written with this-> because the constructor's parameter hides the context() method.
    connect(d->saveButton, &QAbstractButton::clicked, this,
            [this] { this->context().saveMeshAs(window()); });
    // Ends the step, so that nothing of this scan stays reachable while the next
    // one runs.
    connect(d->rescanButton, &QAbstractButton::clicked, this, &StepWidget::finish);
}

ScanFinishedStepWidget::~ScanFinishedStepWidget() = default;

void ScanFinishedStepWidget::internalStart() { d->start(); }

// Clears only the context's copy, so that no one finds this scan's ID there after the step; the
// local value is reset by the next start.
void ScanFinishedStepWidget::onStop() { context().setRemoteZazivID(Gallerion::ZazivID()); }

}  // namespace Scan
