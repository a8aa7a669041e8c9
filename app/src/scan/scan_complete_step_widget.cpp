/*
 * Builds the page that follows a scan from the state of the context's Anvora, and runs the actions
 * offered there. internalStart sets up the whole page each time, so it serves a fresh entry as
 * well as the return from a discard. Finishing places the mesh on the platform, saves and shows
 * it, and then ends the step; a discard drops the last scan and goes straight to the save. Both
 * paths meet in saveAndShowMesh, and the finishing flag decides what happens after it. The name
 * lives in the line edit, which onFinish reads when it stores the scan.
 */
#include "scan/scan_complete_step_widget.h"

#include "scan/anvora.h"
#include "scan/anvora_crop_dialog.h"
#include "scan/anvora_help_dialog.h"
#include "scan/close_test.h"
#include "scan/context.h"
#include "scan/cut_handle_widget.h"
#include "scan/icon_button.h"
#include "scan/library.h"
#include "scan/save_and_show_mesh_flow.h"
#include "scan/settings.h"
#include "scan/side_bar.h"
#include "scan/theme.h"

#include <view/close_handler.h>
#include <widgets/link_button.h>
#include <widgets/separator.h>

#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

class ScanCompleteStepWidget::Private {
public:
    Private(Context& context, ScanCompleteStepWidget* owner) : context(context), owner(owner) {}

    // Swaps two exclusive groups: the label and line edit while editing, the summary and its edit
    // link otherwise.
    void setEditing(bool editing) {
        nameLabel->setVisible(editing);
        nameEdit->setVisible(editing);
        summary->setVisible(!editing);
        editLink->setVisible(!editing);
    }

    void setActionsEnabled(bool enabled) {
        owner->setButtonEnabled(enabled);
        cropButton->setEnabled(enabled);
        addScanButton->setEnabled(enabled);
    }

    // Must stay ahead of saveAndShow, whose initializer reads it: members are initialized in the
    // order of their declaration.
    Context& context;
    SaveAndShowMeshFlow saveAndShow{context};
    brindlex::methods::qt::MeshPlaceOnPlatform placeOnPlatform;
    // Private never deletes the widgets and layout it creates here; Qt's parent ownership takes
    // them over once the layout is installed on a widget.
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* nameLabel = new QLabel(ScanCompleteStepWidget::tr("Name your scan:"));
    QLineEdit* nameEdit = new QLineEdit;
    QLabel* savedTo =
        new QLabel(ScanCompleteStepWidget::tr("This file will be saved to your Things folder."));
    Separator* separator = new Separator(QColor(148, 149, 154));
    QLabel* cropHint = new QLabel(ScanCompleteStepWidget::tr(
        "Crop the scan area to remove any unwanted sections at the top or bottom of your scan."));
    IconButton* cropButton = new IconButton(ScanCompleteStepWidget::tr("Crop Scan Area"),
                                            QPixmap(QStringLiteral(":/velmarine/crop.png")));
    QLabel* information = new QLabel;
    IconButton* addScanButton =
        new IconButton(QString(), QPixmap(QStringLiteral(":/velmarine/add_scan.png")));
    LinkButton* restartLink = new LinkButton(ScanCompleteStepWidget::tr("<< Restart Scan"), QUrl());
    LinkButton* discardLink = new LinkButton(QString(), QUrl());
    QLabel* summary = new QLabel;
    LinkButton* editLink = new LinkButton(ScanCompleteStepWidget::tr("(edit)"), QUrl());
    QLabel* croppedLabel = new QLabel(ScanCompleteStepWidget::tr("Scan area cropped!"));
    LinkButton* editCropLink = new LinkButton(ScanCompleteStepWidget::tr("(Edit Crop)"), QUrl());
    ScanCompleteStepWidget* owner;
    // Set when the main button is clicked and cleared by internalStart; tells the end of a save
    // for finishing from one after a discard.
    bool finishing = false;
    // The handles exist only while the step runs on a cropped scan and are null otherwise.
    std::unique_ptr<CutHandleWidget> bottomHandle;
    std::unique_ptr<CutHandleWidget> topHandle;
    std::shared_ptr<CloseTest> closeTest;
};

ScanCompleteStepWidget::ScanCompleteStepWidget(Context& context)
    : StepWidget(tr("Finished First Scan!"), tr("FINISH SCAN"), context),
      d(std::make_unique<Private>(context, this)) {
    connect(d->cropButton, &QAbstractButton::clicked, this,
            &ScanCompleteStepWidget::moveToInteractiveCut);
    connect(d->editCropLink, &QAbstractButton::clicked, this,
            &ScanCompleteStepWidget::moveToInteractiveCut);
    connect(d->addScanButton, &QAbstractButton::clicked, this,
            &ScanCompleteStepWidget::addScanClicked);
    connect(d->discardLink, &QAbstractButton::clicked, this,
            &ScanCompleteStepWidget::discardClicked);
    connect(d->restartLink, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(d->editLink, &QAbstractButton::clicked, this, [this] { d->setEditing(true); });
    // Second link of the finishing chain: buttonClicked starts the placement, and only its success
    // leads on to the save.
    connect(&d->placeOnPlatform, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &ScanCompleteStepWidget::saveAndShowMesh);
    connect(&d->placeOnPlatform, &brindlex::methods::qt::MethodQObject::failed, this,
            &StepWidget::fail);
    // The same flow ends both a finish and a discard. After a discard the step goes on, so the
    // page is rebuilt for the scans that remain.
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::finished, this, [this] {
        if (d->finishing) {
            finish();
        } else {
            internalStart();
        }
    });
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::failed, this, &StepWidget::fail);

    // One character or more, none that a file name cannot hold.
    d->nameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\\\/:*?\"<>|]+")), d->nameEdit));
    setWhiteBackground(d->nameEdit);
    // The summary text contains a line break tag, so the format is fixed to rich text; this is why
    // internalStart escapes the name put into it.
    d->summary->setTextFormat(Qt::RichText);
    d->savedTo->setStyleSheet(QStringLiteral("color: #a9a9a9"));
    d->savedTo->setWordWrap(true);

    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(d->summary, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch of 1 gives the link all the spare width, which keeps it right beside the
    // summary.
    summaryRow->addWidget(d->editLink, 1, Qt::AlignLeft | Qt::AlignTop);

    d->layout->setSpacing(12);
    // In a vertical layout a strut sets a minimum width, so the column keeps the logo's width
    // whichever widgets are hidden.
    d->layout->addStrut(sideBarLogoWidth());
    d->layout->addWidget(d->nameLabel);
    d->layout->addWidget(d->nameEdit);
    d->layout->addLayout(summaryRow);
    d->layout->addWidget(d->savedTo);
    d->layout->addWidget(d->separator);
    d->layout->addWidget(d->croppedLabel);
    d->layout->addWidget(d->editCropLink);
    d->layout->addWidget(d->information);
    d->layout->addWidget(d->addScanButton);
    d->layout->addSpacing(10);
    d->layout->addWidget(d->cropHint);
    d->layout->addWidget(d->cropButton);
    d->layout->addWidget(d->restartLink);
    d->layout->addWidget(d->discardLink);
    d->layout->addStretch();
    setContents(d->layout);
    // setContents sets its own spacing; this body keeps its own.
    d->layout->setSpacing(12);

    for (QLabel* label : {d->nameLabel, d->cropHint, d->information, d->summary, d->croppedLabel}) {
        setLabelColor(label, Qt::white);
    }
}

// Defined here because unique_ptr needs the complete Private type to destroy it.
ScanCompleteStepWidget::~ScanCompleteStepWidget() = default;

void ScanCompleteStepWidget::internalStart() {
    Anvora& anvora = d->context.anvora();
    // After a failed additional scan the earlier result is put back into the view before the page
    // describes it.
    if (anvora.addFailed()) d->context.showMesh();
    // Without a mesh there is nothing to name, crop or finish, so the step fails before it creates
    // the close test or the handles.
    if (!d->context.mesh()) {
        fail();
        return;
    }
    // A typed name survives a return to this page, for example after cropping, as long as the
    // Anvora counts as named; otherwise the field takes the Anvora's current name.
    if (d->nameEdit->text().isEmpty() || !anvora.isNamed()) {
        d->nameEdit->setText(anvora.scanName());
    }

    d->closeTest = std::make_shared<CloseTest>();
    d->context.closeHandler().add(d->closeTest);

    // A discard leads back here without onStop, so handles from the previous pass may still exist;
    // they go before new ones are made at the current crop heights.
    d->bottomHandle.reset();
    d->topHandle.reset();
    if (anvora.isCropped()) {
        d->bottomHandle =
            std::make_unique<CutHandleWidget>(d->context, tr("bottom"), anvora.cropBottom());
        d->topHandle = std::make_unique<CutHandleWidget>(d->context, tr("top"), anvora.cropTop());
        // Neither handle is active on this page; changing the crop goes through
        // moveToInteractiveCut.
        d->bottomHandle->setActive(false);
        d->topHandle->setActive(false);
    }

    d->finishing = false;
    // Everything optional starts hidden, since an earlier pass may have left it visible; the
    // branches below show only what fits the current state.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{d->restartLink, d->cropButton, d->cropHint,
                                         d->croppedLabel, d->editCropLink, d->discardLink}) {
        widget->hide();
    }
    d->addScanButton->setText(tr("Add Another Scan"));

    const int count = anvora.scanCount();
    // The name is the user's: it shows as typed, never as markup.
    d->summary->setText(
        tr("Name: %1 <br>Scans: %2 ").arg(d->nameEdit->text().toHtmlEscaped()).arg(count));
    // Has to come before the branches: the single-scan case reverses this choice and opens the
    // name for editing at once.
    d->setEditing(false);

    // Failure and discard are tested before the count. With one scan left after a failed second
    // one, count is 1 and the text says scan #2; testing the count first would announce a
    // completed scan instead.
    if (anvora.addFailed()) {
        setTitle(tr("Anvora Failed"));
        d->information->setText(tr("Sorry, scan #%1 failed to merge correctly. We're reverting "
                                   "to your previous scan.")
                                    .arg(count + 1));
    } else if (anvora.wasDiscarded()) {
        setTitle(tr("Discarded Anvora"));
        d->information->setText(tr("Scan #%1 was discarded.").arg(count + 1));
    } else if (count < 2) {
        setTitle(tr("Scan Complete!"));
        d->information->setText(
            tr("Didn't capture parts of your object? Rescan from a new angle "
               "and we'll combine it with your current scan."));
        d->summary->hide();
        d->editLink->hide();
        d->nameLabel->show();
        d->nameEdit->show();
        d->restartLink->show();
        d->addScanButton->setText(tr("Start Anvora"));
        // A cropped scan gets the note with the edit link, an uncropped one the hint with the crop
        // button, never both.
        if (anvora.isCropped()) {
            d->croppedLabel->show();
            d->editCropLink->show();
        } else {
            d->cropHint->show();
            d->cropButton->show();
        }
    } else {
        setTitle(tr("Merged Anvora"));
        d->information->setText(
            tr("Unification sequence complete! Your Anvora is shown on the "
               "right. Still missing details? You can scan again from "
               "another angle."));
        // The last scan carries the number of the count, so with three merged scans the link reads
        // "Discard Scan #3".
        d->discardLink->setText(tr("<< Discard Scan #%1").arg(count));
        d->discardLink->show();
    }

    d->context.resetView();
    d->setActionsEnabled(true);

    // Comes last because exec blocks until the dialog closes, and by then the page behind it is
    // complete. The mark is set first, so a pass through here while the dialog is open doesn't
    // bring up a second one.
    if (!anvora.helpShown() && !d->context.settings().dontShowAnvoraMsg.value()) {
        anvora.markHelpShown();
        AnvoraHelpDialog(d->context, window(), true).exec();
    }
}

void ScanCompleteStepWidget::addScanClicked() {
    const Anvora& anvora = d->context.anvora();
    // The warning concerns only a lone cropped scan: with two scans, or after a failed addition,
    // the step moves on without asking. Rejecting the dialog stays on this page.
    if (anvora.scanCount() <= 1 && !anvora.addFailed() && anvora.isCropped() &&
        !d->context.settings().dontShowAnvoraCropWarning.value()) {
        if (AnvoraCropDialog(d->context, window()).exec() == QDialog::Rejected) return;
    }
    emit moveToAddToScan();
}

void ScanCompleteStepWidget::discardClicked() {
    if (message::AllowRevertScan(this).exec() != 1) return;
    try {
        // The actions stay off during the discard and the save; internalStart turns them on again
        // once the save has finished.
        d->setActionsEnabled(false);
        d->context.anvora().discardLast();
        saveAndShowMesh();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void ScanCompleteStepWidget::saveAndShowMesh() {
    try {
        d->saveAndShow.start(d->context.anvora().mesh());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void ScanCompleteStepWidget::buttonClicked() {
    try {
        // Set before the call, because the end of the save reads it to choose between finishing
        // and rebuilding the page.
        d->finishing = true;
        d->placeOnPlatform.invoke(d->context.jsonRpc(), d->context.anvora().mesh());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void ScanCompleteStepWidget::onFinish() {
    try {
        // The validator treats an empty field as unfinished input, not as forbidden, so the user
        // can clear it; the Anvora's name then stands in.
        if (d->nameEdit->text().isEmpty()) d->nameEdit->setText(d->context.anvora().scanName());
        d->context.library().saveScan(d->context, d->nameEdit->text());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

StepWidget::CancelResult ScanCompleteStepWidget::canCancel() {
    return message::AllowDiscardScan(this).exec() == 1 ? Canceled : Refused;
}

void ScanCompleteStepWidget::onStop() {
    // Releases what internalStart created for this run; the next start makes new ones.
    d->bottomHandle.reset();
    d->topHandle.reset();
    d->closeTest.reset();
}

}  // namespace Scan
