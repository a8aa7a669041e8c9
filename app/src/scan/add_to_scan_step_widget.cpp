/*
 * Builds the page shown before another scan is added and swaps the viewport from the merged mesh
 * to its raw points. Starting the step refreshes the scan count, takes the mesh node away and
 * hands the current point cloud to the show flow. Canceling, which the back link also does, brings
 * the mesh back. The list of scans is read through the context and not changed here.
 */
#include "scan/add_to_scan_step_widget.h"

#include "scan/anvora.h"
#include "scan/anvora_help_dialog.h"
#include "scan/context.h"
#include "scan/numbered_label.h"
#include "scan/save_and_show_point_cloud_flow.h"
#include "scan/side_bar.h"
#include "scan/theme.h"

#include <widgets/link_button.h>

#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

// The widgets start without a parent; Qt gives them one when the layout holding them is installed
// on a widget.
class AddToScanStepWidget::Private {
public:
    explicit Private(Context& context) : context(context), showPoints(context) {}

    Context& context;
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* scanCount = new QLabel;
    NumberedLabel* first = new NumberedLabel(
        QStringLiteral("1"),
        AddToScanStepWidget::tr("Your raw scan data is shown on the right. Click and drag in the "
                                "viewport to figure out which parts of your scan need more "
                                "coverage."));
    NumberedLabel* second = new NumberedLabel(
        QStringLiteral("2"),
        AddToScanStepWidget::tr("Place your object on the turntable at a different angle. Make "
                                "sure the camera can see any areas that need more coverage."));
    NumberedLabel* third = new NumberedLabel(
        QStringLiteral("3"), AddToScanStepWidget::tr("Make sure the camera filter is in position "
                                                     "and step out of the camera's view."));
    LinkButton* backLink = new LinkButton(AddToScanStepWidget::tr("<< Back to My Scan"), QUrl());
    QHBoxLayout* helpRow = new QHBoxLayout;
    QLabel* helpImage = new QLabel;
    LinkButton* helpLink = new LinkButton(AddToScanStepWidget::tr("What is Anvora?"), QUrl());
    // A member rather than a local of internalStart, so that it outlives the call that starts it.
    SaveAndShowPointCloudFlow showPoints;
};

AddToScanStepWidget::AddToScanStepWidget(Context& context)
    : StepWidget(tr("Add Anvora"), tr("START ANVORA"), context),
      d(std::make_unique<Private>(context)) {
    connect(d->backLink, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(d->helpLink, &QAbstractButton::clicked, this, &AddToScanStepWidget::showInfoDialog);

    d->helpImage->setPixmap(QPixmap(QStringLiteral(":velmarine/help.png")));
    d->helpLink->setStyleSheet(QStringLiteral("color: #ffffff"));
    d->helpRow->setSpacing(8);
    d->helpRow->setContentsMargins(0, 0, 0, 0);
    d->helpRow->addWidget(d->helpImage);
    d->helpRow->addWidget(d->helpLink, 1, Qt::AlignLeft);

    // The strut sets a minimum width, so the column cannot become narrower than the side bar's
    // logo.
    d->layout->addStrut(sideBarLogoWidth());
    d->layout->addWidget(d->scanCount);
    d->layout->addSpacing(10);
    d->layout->addLayout(d->first);
    d->layout->addSpacing(15);
    d->layout->addLayout(d->second);
    d->layout->addSpacing(15);
    d->layout->addLayout(d->third);
    d->layout->addSpacing(15);
    d->layout->addWidget(d->backLink);
    d->layout->addStretch();
    d->layout->addLayout(d->helpRow);
    setContents(d->layout);
}

AddToScanStepWidget::~AddToScanStepWidget() = default;

// The count is filled in here and not in the constructor, because it can change between two
// starts. An exception is logged and goes no further, and whatever was done before it stays done.
void AddToScanStepWidget::internalStart() {
    try {
        const Anvora& anvora = d->context.anvora();
        d->scanCount->setText(
            tr("<p style=\"color: #a9a9a9;\">Scans so far: %1 </p>").arg(anvora.scanCount()));
        d->context.removeMeshNode();
        d->showPoints.start(anvora.pointCloud());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

// Counterpart of the removeMeshNode call in internalStart.
void AddToScanStepWidget::onCancel() { d->context.showMesh(); }

// Passing false keeps the "Don't show me this again" box off the last page. exec returns when the
// dialog closes, so the temporary lives long enough.
void AddToScanStepWidget::showInfoDialog() { AnvoraHelpDialog(d->context, window(), false).exec(); }

}  // namespace Scan
