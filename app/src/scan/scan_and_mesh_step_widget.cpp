/*
 * Scans an object and turns the result into the window's current mesh. The step frees the camera,
 * runs the scan and, when the scan list holds a mesh and a cloud, first merges the new cloud with
 * the old one; then it processes the points, reconstructs a mesh, cuts it if the scans are
 * cropped, saves it and loads it. Each stage starts a service call or flow whose finished signal
 * starts the next, while newCloud and newMesh carry the run's ids along. Failures after the scan
 * has started meet in stageFailure, which gives up the run but keeps earlier scans.
 */
#include "scan/scan_and_mesh_step_widget.h"

#include "scan/anvora.h"
#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/cut_flow.h"
#include "scan/cut_handle_widget.h"
#include "scan/reconstruct_flow.h"
#include "scan/scan_flow.h"
#include "scan/service_objects.h"
#include "scan/theme.h"
#include "scan/timed_progress_widget.h"
#include "scan/velmarine_selection.h"

#include <util/timer.h>
#include <util/timer_source.h>
#include <view/close_handler.h>

#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <viewkit/movie_widget.h>
#include <viewkit/transfer_directory.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTime>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <optional>

namespace Scan {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;
namespace qt = brindlex::methods::qt;

namespace {

// How long a scan is expected to take.
constexpr std::chrono::milliseconds kExpectedScanTime =
    std::chrono::minutes(8) + std::chrono::seconds(35);
// The radius of the scan area, in millimetres.
constexpr float kCropRadius = 123.5f;

const char* className(const QObject& object) { return object.metaObject()->className(); }

// "m:ss".
std::string minutesAndSeconds(std::chrono::milliseconds time) {
    // Part seconds are dropped and a negative time counts as zero: 515000 ms gives "8:35", 65999
    // ms gives "1:05".
    const long long seconds = std::max<long long>(0, time.count() / 1000);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

}  // namespace

class ScanAndMeshStepWidget::Private {
public:
    // Asked before the window closes while the step scans.
    class ScanCloseTest : public CloseHandler::Test {
    public:
        explicit ScanCloseTest(ScanFlow& scanFlow) : scanFlow(scanFlow) {}

        bool allowClose(QWidget* const parent) override {
            // 1 cancels the scan and lets the window close, even if canceling throws a
            // std::exception; 0 keeps it open, and another value is logged and treated like 0.
            const int result = message::KillScanToClose(parent).exec();
            if (result == 1) {
                try {
                    scanFlow.cancel();
                } catch (const std::exception& e) {
                    BRINDLEX_LOG_ERROR << e.what() << std::endl;
                }
                return true;
            }
            if (result != 0) {
                BRINDLEX_LOG_ERROR << "Invalid result from KillScanToClose" << std::endl;
            }
            return false;
        }

        ScanFlow& scanFlow;
    };

    Private(Context& context, suite::TimerSource& timers, ScanAndMeshStepWidget* owner)
        : context(context),
          cameraRelease(context.velmarineSelection().camera()),
          scanFlow(context),
          reconstructFlow(context),
          cutFlow(context),
          timers(timers),
          countdown(timers.createTimer(owner)),
          owner(owner) {
        countdown->setInterval(1000);
    }

    // Shows the progress page with the title, for the stages up to the scan's end; setBusy does
    // the same with the spinner for the later ones.
    void setProgress(const QString& text, double fraction) {
        owner->setTitle(text);
        progress->setProgress(fraction);
        stack->setCurrentWidget(progress);
    }

    void setBusy(const QString& text) {
        owner->setTitle(text);
        stack->setCurrentWidget(spinner);
    }

    // The text stays visible until the next internalStart hides it.
    void setInformation(const QString& text) {
        information->setText(text);
        information->show();
    }

    void endCountdown() {
        // Both scanFinished and onStop come here; the test logs the time once, and an active timer
        // also means that startScan has set scanClock.
        if (!countdown->isActive()) return;
        countdown->stop();
        BRINDLEX_LOG_INFO << "Actual scan time: " << minutesAndSeconds(timers.now() - *scanClock)
                          << std::endl;
    }

    // The title of the stages that merge scan number count + 1.
    QString mergingTitle() const {
        // With one scan in the list the title names number 2.
        return ScanAndMeshStepWidget::tr("Merging Scan #%1").arg(context.anvora().scanCount() + 1);
    }

    QVBoxLayout* layout = new QVBoxLayout;
    Context& context;
    CameraRelease cameraRelease;
    ScanFlow scanFlow;
    ReconstructFlow reconstructFlow;
    // These two work on the cloud that becomes the mesh; the merge pair of the same types prepares
    // a new scan before merging. Separate objects let each finished signal lead to its own next
    // stage.
    qt::PointCloudFineAlignment fineAlignment;
    qt::PointCloudProcess process;
    qt::MeshSave meshSave;
    qt::PointCloudFineAlignment mergeFineAlignment;
    qt::PointCloudProcess mergeProcess;
    qt::PointCloudLoadFromId copy;
    qt::PointCloudLoadFromId load;
    qt::PointCloudCoarseAlignment coarseAlignment;
    qt::PointCloudCrop crop;
    CutFlow cutFlow;
    Vantrell::TransferDirectory transferDirectory;
    // Set in startScan, so one run keeps to one choice even if the setting changes during the
    // scan.
    bool bothLasers = false;
    // The cloud and mesh of this run, invalid until made. They are ids of service objects, which
    // stageFailure destroys unless the scan list holds them.
    PointCloudID newCloud;
    MeshID newMesh;
    suite::TimerSource& timers;
    suite::Timer* countdown;
    ScanAndMeshStepWidget* owner;
    // Shared with the close handler; onStop gives up the step's share.
    std::shared_ptr<ScanCloseTest> closeTest;
    // When the scan started, on the timers' clock.
    std::optional<std::chrono::milliseconds> scanClock;
    QStackedWidget* stack = new QStackedWidget;
    Vantrell::MovieWidget* spinner =
        new Vantrell::MovieWidget(QStringLiteral(":/velmarine/spinner.gif"));
    TimedProgressWidget* progress = new TimedProgressWidget;
    std::unique_ptr<CutHandleWidget> bottomHandle;
    std::unique_ptr<CutHandleWidget> topHandle;
    QLabel* information = new QLabel;
};

// The other constructor takes the timer source, so a caller can supply its own clock.
ScanAndMeshStepWidget::ScanAndMeshStepWidget(Context& context)
    : ScanAndMeshStepWidget(context, suite::TimerSource::system()) {}

ScanAndMeshStepWidget::ScanAndMeshStepWidget(Context& context, suite::TimerSource& timers)
    : StepWidget(context), d(std::make_unique<Private>(context, timers, this)) {
    setButtonText(tr("CANCEL"));

    connect(d->countdown, &suite::Timer::timedOut, this,
            &ScanAndMeshStepWidget::updateTimeRemaining);
    connect(&d->cameraRelease, &CameraRelease::released, this, &ScanAndMeshStepWidget::startScan);
    connect(&d->scanFlow, &ScanFlow::progressChanged, this, &ScanAndMeshStepWidget::scanChanged);
    connect(&d->scanFlow, &ScanFlow::finished, this, &ScanAndMeshStepWidget::scanFinished);
    // A first scan runs from fineAlignment or process to meshSave; a merge enters by
    // mergeFineAlignment or mergeProcess and passes crop, copy, load and coarseAlignment before
    // joining that path in anvoraFinished.
    connect(&d->fineAlignment, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokePointCloudProcess);
    connect(&d->process, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::startReconstruction);
    connect(&d->reconstructFlow, &ReconstructFlow::finished, this,
            &ScanAndMeshStepWidget::invokeMeshCrop);
    connect(&d->cutFlow, &CutFlow::finishedCut, this, &ScanAndMeshStepWidget::invokeMeshSave);
    connect(&d->meshSave, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::meshSaveFinished);
    connect(&d->mergeFineAlignment, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokeInitialPointCloudProcess);
    connect(&d->mergeProcess, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokePointCloudCrop);
    connect(&d->crop, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokePointCloudCopy);
    connect(&d->copy, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokePointCloudLoad);
    connect(&d->load, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::invokePointCloudCoarseAlignment);
    connect(&d->coarseAlignment, &qt::FinishedOrFailedQObject::finished, this,
            &ScanAndMeshStepWidget::anvoraFinished);

    // One handler for the flows and service methods, so that each failing stage cleans up the same
    // way.
    const auto stageFailed = [this] { stageFailure(); };
    connect(&d->scanFlow, &ScanFlow::failed, this, stageFailed);
    connect(&d->reconstructFlow, &ReconstructFlow::failed, this, stageFailed);
    connect(&d->cutFlow, &CutFlow::failed, this, stageFailed);
    for (qt::MethodQObject* method : std::initializer_list<qt::MethodQObject*>{
             &d->fineAlignment, &d->process, &d->meshSave, &d->mergeFineAlignment, &d->mergeProcess,
             &d->copy, &d->load, &d->coarseAlignment, &d->crop}) {
        connect(method, &qt::MethodQObject::failed, this, stageFailed);
    }

    d->stack->addWidget(d->spinner);
    d->stack->addWidget(d->progress);
    setLabelColor(d->information, Qt::white);
    d->information->hide();
    d->layout->addWidget(d->stack);
    d->layout->addSpacing(20);
    d->layout->addWidget(d->information);
    d->layout->addStretch();
    d->layout->setContentsMargins(0, 0, 0, 0);
    setContents(d->layout);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

ScanAndMeshStepWidget::~ScanAndMeshStepWidget() = default;

// Ends the run after a failed stage. With no scan in the list the step fails; otherwise it
// finishes with the add marked as failed, so the earlier scans stay usable.
void ScanAndMeshStepWidget::stageFailure() {
    // The comparisons matter once invokeMeshSave has put the ids in the list: a failed save must
    // not destroy a mesh or cloud the list refers to.
    Anvora& anvora = d->context.anvora();
    // What this run made and the scan list does not hold is nobody's now.
    if (d->newMesh.valid() && d->newMesh != anvora.mesh()) {
        destroyServiceMesh(d->context.jsonRpc(), d->newMesh);
    }
    if (d->newCloud.valid() && d->newCloud != anvora.pointCloud()) {
        destroyServicePointCloud(d->context.jsonRpc(), d->newCloud);
    }
    // Cleared so that a second failure cannot destroy them again.
    d->newMesh = MeshID();
    d->newCloud = PointCloudID();
    if (anvora.scanCount() == 0) {
        fail();
    } else {
        anvora.markAddFailed();
        finish();
    }
}

// Runs a stage's body at once and sends a std::exception to stageFailure, like a failure reported
// by the service. When a body calls another stage, the inner runStage catches first, so the
// failure is handled once.
template <typename Body>
void ScanAndMeshStepWidget::runStage(const char* stage, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << stage << ": " << e.what() << std::endl;
        stageFailure();
    }
}

void ScanAndMeshStepWidget::internalStart() {
    try {
        Anvora& anvora = d->context.anvora();
        d->bottomHandle.reset();
        d->topHandle.reset();
        if (anvora.isCropped()) {
            d->bottomHandle =
                std::make_unique<CutHandleWidget>(d->context, tr("bottom"), anvora.cropBottom());
            d->topHandle =
                std::make_unique<CutHandleWidget>(d->context, tr("top"), anvora.cropTop());
            d->bottomHandle->setActive(false);
            d->topHandle->setActive(false);
        }
        d->information->clear();
        d->information->hide();
        // Without this a failure could destroy objects of the previous run.
        d->newCloud = PointCloudID();
        d->newMesh = MeshID();

        d->closeTest = std::make_shared<Private::ScanCloseTest>(d->scanFlow);
        d->context.closeHandler().add(d->closeTest);

        d->transferDirectory.createDir();

        d->context.removeMeshNode();
        d->context.showPointCloud({});

        d->setProgress(tr("Releasing Camera"), 0);
        // Last, because startScan follows from its released signal and needs the setup above.
        d->cameraRelease.release();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void ScanAndMeshStepWidget::startScan() {
    // The camera may come free after the step has ended.
    if (!isRunning()) return;
    try {
        d->setProgress(tr("Starting scan"), 0);
        // Set before the timer starts, since the countdown handlers read it.
        d->scanClock = d->timers.now();
        d->countdown->start();
        d->context.resetView();
        d->bothLasers = d->context.parameters.scan.laser == brindlex::velmarine::BOTH_LASERS;
        d->scanFlow.start();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void ScanAndMeshStepWidget::updateTimeRemaining() {
    if (!d->scanClock) return;
    const std::chrono::milliseconds end = *d->scanClock + kExpectedScanTime;
    const std::chrono::milliseconds now = d->timers.now();
    // Stays at zero when the scan takes longer than expected. 15 seconds in, 515 - 15 = 500
    // seconds remain, passed on as 0:08:20.
    const std::chrono::milliseconds remaining =
        now < end ? end - now : std::chrono::milliseconds(0);
    d->progress->setTimeRemaining(QTime(0, 0).addMSecs(int(remaining.count())));
}

void ScanAndMeshStepWidget::scanChanged(const brindlex::ScanPointCloud& points, double fraction) {
    try {
        const int count = d->context.anvora().scanCount();
        // With one scan in the list this one is number 2; a first scan has no number in its title.
        if (count >= 1) {
            d->setProgress(tr("Capturing Scan #%1").arg(count + 1), fraction);
            d->setInformation(
                tr("<p>Anvoraning...</p><p>Showing data for your new scan. When the scan is "
                   "complete, it will be merged with the existing scan."));
        } else {
            d->setProgress(tr("Scanning"), fraction);
        }
        d->context.showPointCloud(points);
        d->context.redraw();
    } catch (const std::exception& e) {
        // A failed preview is only logged: the scan itself goes on.
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void ScanAndMeshStepWidget::scanFinished(const PointCloudID& cloud) {
    // Stored first, so that stageFailure can destroy the cloud if a later stage fails.
    d->newCloud = cloud;
    d->endCountdown();
    const Anvora& anvora = d->context.anvora();
    // Merging needs both a mesh and a cloud from before; otherwise the new cloud goes straight to
    // the final stages.
    if (anvora.mesh().valid() && anvora.pointCloud().valid()) {
        // With both lasers the cloud is fine-aligned first; its finished signal leads to
        // invokeInitialPointCloudProcess, where other scans start.
        if (d->bothLasers) {
            invokeInitialPointCloudFineAlignment();
        } else {
            invokeInitialPointCloudProcess();
        }
    } else {
        anvoraFinished();
    }
}

void ScanAndMeshStepWidget::invokeInitialPointCloudFineAlignment() {
    runStage("invokeInitialPointCloudFineAlignment", [this] {
        d->setBusy(d->mergingTitle());
        d->setInformation(tr("Anvora unification sequence underway..."));
        // A copy, so the cloud id does not end up in the shared settings.
        auto parameters = d->context.parameters.fineAlignment;
        parameters.pointCloud = d->newCloud;
        d->mergeFineAlignment.invoke(d->context.jsonRpc(), parameters);
    });
}

// Processes the new scan alone, with the configured outlier setting, before the old points join
// it.
void ScanAndMeshStepWidget::invokeInitialPointCloudProcess() {
    runStage("invokeInitialPointCloudProcess", [this] {
        d->setBusy(d->mergingTitle());
        auto parameters = d->context.parameters.process;
        parameters.pointCloud = d->newCloud;
        d->mergeProcess.invoke(d->context.jsonRpc(), parameters);
    });
}

void ScanAndMeshStepWidget::invokePointCloudCrop() {
    runStage("invokePointCloudCrop", [this] {
        const Anvora& anvora = d->context.anvora();
        // The new cloud has not been cut yet, so it gets the heights of the earlier crop. Without
        // a crop the copy is started directly, as there is no finished signal to wait for.
        if (!anvora.isCropped()) {
            invokePointCloudCopy();
            return;
        }
        d->crop.invoke(d->context.jsonRpc(), d->newCloud, brindlex::Side(0),
                       brindlex::BoundingCylinderTop(anvora.cropTop()),
                       brindlex::BoundingCylinderBottom(anvora.cropBottom()),
                       brindlex::BoundingCylinderRadius(kCropRadius));
    });
}

void ScanAndMeshStepWidget::invokePointCloudCopy() {
    runStage("invokePointCloudCopy", [this] {
        d->setBusy(d->mergingTitle());
        // Side 0 of the new cloud is copied to its side 1, to make room on side 0 for the old
        // cloud loaded next. Loading first would replace the new points before they were copied.
        d->copy.invoke(d->context.jsonRpc(), d->newCloud, brindlex::Side(0), d->newCloud,
                       brindlex::Side(1));
    });
}

void ScanAndMeshStepWidget::invokePointCloudLoad() {
    runStage("invokePointCloudLoad", [this] {
        d->setBusy(d->mergingTitle());
        // The old points join the new cloud rather than the reverse, so a later failure can drop
        // newCloud and leave the list's cloud in place.
        d->load.invoke(d->context.jsonRpc(), d->context.anvora().pointCloud(), brindlex::Side(0),
                       d->newCloud, brindlex::Side(0));
    });
}

void ScanAndMeshStepWidget::invokePointCloudCoarseAlignment() {
    runStage("invokePointCloudCoarseAlignment", [this] {
        d->setBusy(d->mergingTitle());
        // Works on newCloud alone, which by now holds both scans, one on each side.
        auto parameters = d->context.parameters.coarseAlignment;
        parameters.pointCloud = d->newCloud;
        d->coarseAlignment.invoke(d->context.jsonRpc(), parameters);
    });
}

// Where a first scan and a merged one meet. Both lasers add a fine alignment before the
// processing.
void ScanAndMeshStepWidget::anvoraFinished() {
    if (d->bothLasers) {
        invokePointCloudFineAlignment();
    } else {
        invokePointCloudProcess();
    }
}

void ScanAndMeshStepWidget::invokePointCloudFineAlignment() {
    runStage("invokePointCloudFineAlignment", [this] {
        d->setBusy(tr("Processing Points"));
        auto parameters = d->context.parameters.fineAlignment;
        parameters.pointCloud = d->newCloud;
        d->fineAlignment.invoke(d->context.jsonRpc(), parameters);
    });
}

void ScanAndMeshStepWidget::invokePointCloudProcess() {
    runStage("invokePointCloudProcess", [this] {
        d->setBusy(tr("Processing Points"));
        auto parameters = d->context.parameters.process;
        parameters.pointCloud = d->newCloud;
        // Once the list holds a scan, the configured outlier value is replaced by 0; a merged scan
        // has already been through mergeProcess with the configured one.
        if (d->context.anvora().scanCount() > 0)
            parameters.removeOutliers = brindlex::RemoveOutliers(0);
        d->process.invoke(d->context.jsonRpc(), parameters);
    });
}

void ScanAndMeshStepWidget::startReconstruction() {
    runStage("startReconstruction", [this] {
        d->setBusy(tr("Generating Mesh"));
        d->reconstructFlow.start(d->context.parameters.reconstruction, d->newCloud);
    });
}

void ScanAndMeshStepWidget::invokeMeshCrop(const MeshID& mesh) {
    runStage("invokeMeshCrop", [this, mesh] {
        // Kept before the cut so that stageFailure can destroy the mesh; the flow has given up its
        // id.
        d->newMesh = mesh;
        if (d->context.anvora().isCropped()) {
            d->cutFlow.startCut(d->newMesh);
        } else {
            invokeMeshSave();
        }
    });
}

void ScanAndMeshStepWidget::invokeMeshSave() {
    runStage("invokeMeshSave", [this] {
        // From here the scan belongs to the list, so the CANCEL button is switched off before it
        // is added.
        setButtonEnabled(false);
        d->context.anvora().addScan(d->newCloud, d->newMesh);
        d->meshSave.invoke(
            d->context.jsonRpc(), d->newMesh,
            brindlex::OutputPath(
                d->transferDirectory.absoluteFilePath(QStringLiteral("scan_mesh.stl"))
                    .toStdString()));
    });
}

void ScanAndMeshStepWidget::meshSaveFinished() {
    runStage("meshSaveFinished", [this] {
        // The name must match the one invokeMeshSave gave to the service.
        d->context.loadMesh(d->transferDirectory.absoluteFilePath(QStringLiteral("scan_mesh.stl")));
        finish();
    });
}

void ScanAndMeshStepWidget::buttonClicked() {
    if (message::AllowCancelScan(this).exec() != 1) return;
    try {
        d->scanFlow.cancel();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    // Earlier scans are kept: the step then ends as finished, with the add marked as failed, and
    // not as canceled.
    Anvora& anvora = d->context.anvora();
    if (anvora.scanCount() > 0) {
        anvora.markAddFailed();
        finish();
    } else {
        BRINDLEX_LOG_INFO << "Step canceled: " << className(*this) << std::endl;
        // The step is stopped and no longer marked as running before receivers of canceled hear of
        // it.
        onStop();
        onCancel();
        clearRunning();
        emit canceled();
    }
}

// Only asks; the scan itself is canceled in onCancel.
StepWidget::CancelResult ScanAndMeshStepWidget::canCancel() {
    return message::AllowCancelScan(this).exec() == 1 ? Canceled : Refused;
}

void ScanAndMeshStepWidget::onStop() {
    d->closeTest.reset();
    // Does nothing when scanFinished has already stopped the countdown.
    d->endCountdown();
    d->bottomHandle.reset();
    d->topHandle.reset();
}

void ScanAndMeshStepWidget::onCancel() {
    try {
        d->scanFlow.cancel();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

}  // namespace Scan
