/*
 * Builds the steps from one table and moves between them as they end. The constructor makes each
 * row's step, stacks the pages, then connects canceled, failed and finished either to moveToStart
 * or to the start of another step. A starting step reports back through stepStarted, which records
 * it as current and brings its page to the front; the move slots then act on that current step.
 * They stop it with cancelNoSignal or forceCancel, neither of which emits canceled(), so that a
 * move does not also set off the table's connection for the old step.
 */
#include "scan/side_bar.h"

#include "scan/add_to_scan_step_widget.h"
#include "scan/align_lasers_step_widget.h"
#include "scan/calibrate_camera_step_widget.h"
#include "scan/calibrate_lasers_failed_step_widget.h"
#include "scan/calibrate_lasers_step_widget.h"
#include "scan/calibrate_turntable_step_widget.h"
#include "scan/calibration_complete_step_widget.h"
#include "scan/camera_calibration_step_widget.h"
#include "scan/connect_step_widget.h"
#include "scan/context.h"
#include "scan/debug/capture_step_widget.h"
#include "scan/firmware_upload_step_widget.h"
#include "scan/interactive_cut_step_widget.h"
#include "scan/new_velmarine_step_widget.h"
#include "scan/placeholder_step_widget.h"
#include "scan/pre_calibration_step_widget.h"
#include "scan/preset_step_widget.h"
#include "scan/scan_and_mesh_step_widget.h"
#include "scan/scan_complete_step_widget.h"
#include "scan/scan_failed_step_widget.h"
#include "scan/scan_finished_step_widget.h"
#include "scan/service_unavailable_step_widget.h"
#include "scan/velmarine_selection.h"
#include "scan/write_eeprom_calibration_failed_step_widget.h"
#include "scan/write_eeprom_calibration_step_widget.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyleOption>
#include <QVBoxLayout>

#include <array>

namespace Scan {

namespace {

// Shared by the constructor and sideBarLogoWidth, so that the column's width limit and the width
// reported to others come from the same image.
const char kLogo[] = ":/velmarine/logo.png";

// Gives the constructors of different step classes one function pointer type, so that a table row
// can hold them. The caller owns the result.
template <class T>
StepWidget* make(Context& context) {
    return new T(context);
}

// Where an end signal of a step leads: the router, or the start of a step.
constexpr int kRouter = -1;

// One step of the side bar: what makes it, and where each of its ends leads.
// A step without a maker is held by a placeholder with the title and class
// name given here; giving the row its maker puts the step in.
struct StepRow {
    // Must equal the row's index in kSteps: the constructor stores the step under this value but
    // looks up its targets with kSteps[which].
    SideBar::Step step;
    // Read, like the title, only when make is null.
    const char* className;
    const char* title;
    StepWidget* (*make)(Context&);
    // The three targets are int rather than Step so that they can hold kRouter, whose -1 lies
    // outside the enum's values, which start at 0.
    int canceled;
    int failed;
    int finished;
};

// Every step, in the order they are made.
const StepRow kSteps[] = {
    {SideBar::ServiceUnavailable, "Scan::ServiceUnavailableStepWidget", "Service Unavailable",
     &make<ServiceUnavailableStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::Connect, "Scan::ConnectStepWidget", "No Vantrell Velmarine Connected",
     &make<ConnectStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::AlignLasers, "Scan::AlignLasersStepWidget", "Align Lasers",
     &make<AlignLasersStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::FirmwareUpload, "Scan::FirmwareUploadStepWidget", "Update Firmware",
     &make<FirmwareUploadStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::NewVelmarine, "Scan::NewVelmarineStepWidget", "New Velmarine",
     &make<NewVelmarineStepWidget>, kRouter, kRouter, SideBar::PreCalibration},
    {SideBar::PreCalibration, "Scan::PreCalibrationStepWidget", "Prepare Calibration",
     &make<PreCalibrationStepWidget>, kRouter, kRouter, SideBar::CalibrateCamera},
    {SideBar::CalibrateCamera, "Scan::CalibrateCameraStepWidget", "Calibrate Camera",
     &make<CalibrateCameraStepWidget>, kRouter, SideBar::CalibrateCamera,
     SideBar::CalibrateTurntable},
    {SideBar::CalibrateTurntable, "Scan::CalibrateTurntableStepWidget", "Calibrate Turntable",
     &make<CalibrateTurntableStepWidget>, kRouter, SideBar::CalibrateTurntable,
     SideBar::CalibrateLasers},
    {SideBar::CalibrateLasers, "Scan::CalibrateLasersStepWidget", "Calibrate Lasers",
     &make<CalibrateLasersStepWidget>, kRouter, SideBar::CalibrateLasersFailed,
     SideBar::WriteEepromCalibration},
    {SideBar::CalibrateLasersFailed, "Scan::CalibrateLasersFailedStepWidget",
     "Laser Calibration Failed", &make<CalibrateLasersFailedStepWidget>, kRouter, kRouter,
     SideBar::CalibrateLasers},
    {SideBar::WriteEepromCalibration, "Scan::WriteEepromCalibrationStepWidget", "Store Calibration",
     &make<WriteEepromCalibrationStepWidget>, kRouter, SideBar::WriteEepromCalibrationFailed,
     SideBar::CalibrationComplete},
    {SideBar::WriteEepromCalibrationFailed, "Scan::WriteEepromCalibrationFailedStepWidget",
     "Storing Calibration Failed", &make<WriteEepromCalibrationFailedStepWidget>, kRouter, kRouter,
     SideBar::PreCalibration},
    {SideBar::CalibrationComplete, "Scan::CalibrationCompleteStepWidget", "Calibration Complete",
     &make<CalibrationCompleteStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::CameraCalibration, "Scan::CameraCalibrationStepWidget", "Camera Calibration",
     &make<CameraCalibrationStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::Preset, "Scan::PresetStepWidget", "Choose a Preset", &make<PresetStepWidget>, kRouter,
     kRouter, SideBar::ScanAndMesh},
    {SideBar::ScanAndMesh, "Scan::ScanAndMeshStepWidget", "Scanning", &make<ScanAndMeshStepWidget>,
     kRouter, SideBar::ScanFailed, SideBar::ScanComplete},
    {SideBar::ScanFinished, "Scan::ScanFinishedStepWidget", "Scan Finished",
     &make<ScanFinishedStepWidget>, kRouter, kRouter, kRouter},
    {SideBar::ScanFailed, "Scan::ScanFailedStepWidget", "Scan Failed", &make<ScanFailedStepWidget>,
     kRouter, kRouter, kRouter},
    {SideBar::Capture, "Scan::CaptureStepWidget", "Capture Utility", &make<CaptureStepWidget>,
     kRouter, kRouter, kRouter},
    {SideBar::InteractiveCut, "Scan::InteractiveCutStepWidget", "Crop",
     &make<InteractiveCutStepWidget>, kRouter, SideBar::ScanFailed, SideBar::ScanComplete},
    {SideBar::AddToScan, "Scan::AddToScanStepWidget", "Add to Scan", &make<AddToScanStepWidget>,
     SideBar::ScanComplete, SideBar::ScanComplete, SideBar::ScanAndMesh},
    {SideBar::ScanComplete, "Scan::ScanCompleteStepWidget", "Scan Complete",
     &make<ScanCompleteStepWidget>, kRouter, SideBar::ScanFailed, SideBar::ScanFinished},
};
// Checks the number of rows, not their order. Two swapped rows would still compile, and each of
// the two steps would then be wired with the other's targets.
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == SideBar::StepCount, "one row per step");

// The order of the steps in the stack, which is the order they are wired in.
const SideBar::Step kStackOrder[] = {
    SideBar::ServiceUnavailable,
    SideBar::Connect,
    SideBar::AlignLasers,
    SideBar::FirmwareUpload,
    SideBar::NewVelmarine,
    SideBar::PreCalibration,
    SideBar::CalibrateCamera,
    SideBar::CalibrateTurntable,
    SideBar::CalibrateLasers,
    SideBar::CalibrateLasersFailed,
    SideBar::WriteEepromCalibration,
    SideBar::WriteEepromCalibrationFailed,
    SideBar::CalibrationComplete,
    SideBar::CameraCalibration,
    SideBar::Preset,
    SideBar::ScanAndMesh,
    SideBar::InteractiveCut,
    SideBar::AddToScan,
    SideBar::ScanComplete,
    SideBar::ScanFinished,
    SideBar::ScanFailed,
    SideBar::Capture,
};
// Only the count is checked: a step listed twice would hide one left out, which would then get no
// page and no connections.
static_assert(sizeof(kStackOrder) / sizeof(kStackOrder[0]) == SideBar::StepCount,
              "every step in the stack");

// Returns a new step without a parent; the constructor puts it into its unique_ptr at once.
StepWidget* makeStep(const StepRow& row, Context& context) {
    if (row.make) return row.make(context);
    return new PlaceholderStepWidget(QString::fromUtf8(row.title), QString::fromUtf8(row.className),
                                     context);
}

// Connects the signal to the slot when the sender has that signal: the steps
// that ask the side bar for a move declare it, placeholders do not.
void connectIfDeclared(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    // metaObject is virtual, so this searches the step's real class although the caller only holds
    // a base pointer.
    const QMetaObject* meta = sender->metaObject();
    // The lookup compares normalized text, so the signature is normalized first. An unknown signal
    // gives -1 and the function returns without a message; whoever renames such a signal must
    // change the string passed in too.
    const int signalIndex = meta->indexOfSignal(QMetaObject::normalizedSignature(signal));
    if (signalIndex < 0) return;
    const QMetaObject* receiverMeta = receiver->metaObject();
    const int slotIndex = receiverMeta->indexOfSlot(QMetaObject::normalizedSignature(slot));
    QObject::connect(sender, meta->method(signalIndex), receiver, receiverMeta->method(slotIndex));
}

}  // namespace

class SideBar::Private {
public:
    explicit Private(Context& context) : context(&context) {}

    // Deletes the steps while the stack that is their parent still exists. A deleted widget leaves
    // its parent, so the stack's own destruction later does not delete it a second time.
    ~Private() {
        // In the reverse order of their making.
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) step->reset();
    }

    Context* context;
    // Owned by the side bar once they are its layout and widgets.
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* logo = new QLabel;
    QStackedWidget* stack = new QStackedWidget;
    // Still points at the last started step after that step has ended, hence the isRunning tests
    // in the moves.
    StepWidget* current = nullptr;
    // Indexed by Step.
    std::array<std::unique_ptr<StepWidget>, StepCount> steps;
};

SideBar::SideBar(Context& context, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(context)) {
    // All steps are made before any is wired, since a row may lead to a later one: NewVelmarine at
    // index 4 leads to PreCalibration at index 5.
    for (const StepRow& row : kSteps) d->steps[row.step].reset(makeStep(row, context));

    const QPixmap logo(QString::fromLatin1(kLogo));
    d->logo->setPixmap(logo);
    d->layout->addWidget(d->logo, 0);
    d->layout->addWidget(d->stack, 1);
    d->layout->setContentsMargins(32, 32, 32, 32);
    d->layout->setSpacing(20);
    setLayout(d->layout);
    // The 64 is the left and right margin of 32 each, so a logo 200 pixels wide limits the column
    // to 264.
    setMaximumWidth(logo.width() + 64);

    for (Step which : kStackOrder) {
        StepWidget* s = step(which);
        const StepRow& row = kSteps[which];
        d->stack->addWidget(s);
        // start emits started() before it calls internalStart, so the step is current and its page
        // chosen before its own work begins.
        connect(s, &StepWidget::started, this, &SideBar::stepStarted);
        // Pairs each end signal with the row's target. For CalibrateLasers, canceled goes to the
        // router, failed to CalibrateLasersFailed and finished to WriteEepromCalibration.
        const std::pair<void (StepWidget::*)(), int> ends[] = {
            {&StepWidget::canceled, row.canceled},
            {&StepWidget::failed, row.failed},
            {&StepWidget::finished, row.finished},
        };
        for (const auto& [signal, target] : ends) {
            if (target == kRouter) {
                connect(s, signal, this, &SideBar::moveToStart);
            } else {
                // The target may be the step itself: failed() of CalibrateCamera leads to its own
                // start, which runs it again.
                connect(s, signal, step(static_cast<Step>(target)), &StepWidget::start);
            }
        }
    }
    // step returns the base class, which does not have these two signals, so they are looked up by
    // name at run time.
    QObject* scanComplete = step(ScanComplete);
    connectIfDeclared(scanComplete, "moveToInteractiveCut()", this, "moveToInteractiveCut()");
    connectIfDeclared(scanComplete, "moveToAddToScan()", this, "moveToAddToScan()");
}

// Defined here, where Private is complete, because the unique_ptr needs the full type to delete
// it.
SideBar::~SideBar() = default;

// The side bar keeps ownership. The index is not checked, so it must name a real step and not
// StepCount.
StepWidget* SideBar::step(Step which) const { return d->steps[which].get(); }

StepWidget* SideBar::currentStep() const { return d->current; }

// When an end signal leads here, the ended step is already idle, so nothing is asked to stop and
// the next step is chosen at once.
void SideBar::moveToStart() {
    // A refusal leaves the running step and its page as they are. An idle current step, or none
    // before the first start, does not hold up the router.
    if (d->current && d->current->isRunning() &&
        d->current->cancelNoSignal() == StepWidget::Refused) {
        return;
    }
    // The first test that holds decides, so the scanner is asked about only while the service is
    // connected, and isReady only once a scanner is connected.
    if (!d->context->brindlexQt().isConnected()) {
        step(ServiceUnavailable)->start();
    } else if (!d->context->velmarineSelection().isConnected()) {
        step(Connect)->start();
    } else if (d->context->velmarineSelection().isReady()) {
        step(Preset)->start();
    } else {
        step(NewVelmarine)->start();
    }
}

// cancel() would not do here: with Preset running it would emit canceled(), and the connection to
// moveToStart would start a step of its own before the target. A move to the step that is already
// running stops it and starts it afresh.
void SideBar::agreeingMove(Step target) {
    if (d->current && d->current->isRunning() &&
        d->current->cancelNoSignal() == StepWidget::Canceled) {
        step(target)->start();
    }
}

void SideBar::forcingMove(Step target) {
    // The isRunning test is needed because forceCancel would run the cancel hooks of an idle step
    // as well.
    if (d->current && d->current->isRunning()) d->current->forceCancel();
    step(target)->start();
}

void SideBar::moveToScanPresets() { agreeingMove(Preset); }

void SideBar::moveToNewVelmarine() { agreeingMove(NewVelmarine); }

void SideBar::moveToCalibrateTurntable() { agreeingMove(CalibrateTurntable); }

void SideBar::moveToCalibrateCamera() { agreeingMove(CalibrateCamera); }

void SideBar::moveToCalibrateLasers() { agreeingMove(CalibrateLasers); }

void SideBar::moveToAlignLasers() { agreeingMove(AlignLasers); }

void SideBar::moveToFirmwareUpdate() { agreeingMove(FirmwareUpload); }

void SideBar::moveToDebugCameraCalibration() { agreeingMove(CameraCalibration); }

void SideBar::moveToCapture() { agreeingMove(Capture); }

void SideBar::moveToScanFinished() { agreeingMove(ScanFinished); }

void SideBar::moveToScanComplete() { agreeingMove(ScanComplete); }

void SideBar::moveToAddToScan() { forcingMove(AddToScan); }

void SideBar::moveToInteractiveCut() { forcingMove(InteractiveCut); }

// Same target as moveToInteractiveCut, but the running step may refuse, and nothing happens when
// no step runs.
void SideBar::debugMoveToInteractiveCut() { agreeingMove(InteractiveCut); }

void SideBar::debugMoveToWriteEepromCalibration() { agreeingMove(WriteEepromCalibration); }

// Does not stop the previous step; the moves do that before they call start. The step must be a
// page of the stack, as those wired in the constructor are.
void SideBar::stepStarted(Scan::StepWidget* step) {
    d->current = step;
    d->stack->setCurrentWidget(step);
}

// A plain QWidget subclass gets its style sheet background only if it has the style draw PE_Widget
// itself.
void SideBar::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Loads the image on each call and, like other uses of QPixmap, needs the application object to
// exist. An image that cannot be loaded gives 0.
int sideBarLogoWidth() { return QPixmap(QString::fromLatin1(kLogo)).width(); }

}  // namespace Scan
