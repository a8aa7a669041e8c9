/*
 * Drives the crop as a chain of asynchronous service calls, in which one call's finished signal
 * starts the next. A preview sends the two handle heights to the cut flow and keeps the mesh it
 * returns as the working mesh. Finishing first creates a point cloud, copies the scan's cloud into
 * it, crops the copy and reconstructs a mesh, then runs the same cut and hands cloud and mesh to
 * the scan list before saving. The finishing flag tells cutFinished which of the two runs has
 * ended. Exceptions caught along the way are logged and end in fail().
 */
#include "scan/interactive_cut_step_widget.h"

#include "scan/anvora.h"
#include "scan/close_test.h"
#include "scan/context.h"
#include "scan/cut_flow.h"
#include "scan/cut_handle_widget.h"
#include "scan/icon_button.h"
#include "scan/save_and_show_mesh_flow.h"
#include "scan/service_objects.h"
#include "scan/side_bar.h"
#include "scan/theme.h"

#include <view/close_handler.h>
#include <widgets/constrained_vbox_layout.h>

#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/method_families.h>
#include <brindlex-ui/methods/point_cloud_create.h>

#include <brindlex/log.h>

#include <QLabel>
#include <QPixmap>

#include <exception>

namespace Scan {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;
namespace qt = brindlex::methods::qt;

namespace {
// The radius of the scan area, in millimetres: the crop cylinder's and the
// handles' disks'.
constexpr float kCropRadius = 123.5f;
}  // namespace

class InteractiveCutStepWidget::Private {
public:
    Private(Context& context, InteractiveCutStepWidget* owner)
        : context(context),
          cutFlow(context),
          saveAndShow(context),
          owner(owner),
          reconstruction(context.parameters.reconstruction) {}

    // Lets go of the working mesh and the cropped cloud that the scan list
    // does not hold.
    void releaseWorkingObjects() {
        // The ids are cleared after the release, so a second call, such as onStop followed by the
        // next internalStart, finds nothing valid and destroys nothing twice.
        releaseMesh(workingMesh);
        workingMesh = MeshID();
        if (croppedCloud.valid() && croppedCloud != context.anvora().pointCloud()) {
            destroyServicePointCloud(context.jsonRpc(), croppedCloud);
        }
        croppedCloud = PointCloudID();
    }

    // Destroys the mesh unless it is invalid or is the scan list's current one. The caller's id is
    // left as it was, so the caller must overwrite or clear it afterwards.
    void releaseMesh(const MeshID& mesh) {
        if (mesh.valid() && mesh != context.anvora().mesh()) {
            destroyServiceMesh(context.jsonRpc(), mesh);
        }
    }

    void makeHandles() {
        // Resetting first destroys the old handle before its successor is built; assigning alone
        // would construct the new one while the old still existed.
        bottomHandle.reset();
        bottomHandle = std::make_unique<CutHandleWidget>(
            context, InteractiveCutStepWidget::tr("bottom"), context.anvora().cropBottom());
        topHandle.reset();
        topHandle = std::make_unique<CutHandleWidget>(context, InteractiveCutStepWidget::tr("top"),
                                                      context.anvora().cropTop());
    }

    // A stored crop counts even when neither handle reports a cut. The handles are tested for null
    // because they exist only between internalStart and onStop.
    bool hasCut() const {
        return context.anvora().isCropped() || (bottomHandle && bottomHandle->hasCut()) ||
               (topHandle && topHandle->hasCut());
    }

    void setControlsEnabled(bool enabled) {
        owner->setButtonEnabled(enabled);
        previewButton->setEnabled(enabled);
        undoButton->setEnabled(enabled);
    }

    Context& context;
    CutFlow cutFlow;
    // Holds the latest preview cut or, while finishing, the reconstruction until the final cut
    // replaces it. The step must release it unless finishCrop hands it to the scan list.
    MeshID workingMesh;
    PointCloudID croppedCloud;
    SaveAndShowMeshFlow saveAndShow;
    std::unique_ptr<CutHandleWidget> bottomHandle;
    std::unique_ptr<CutHandleWidget> topHandle;
    std::shared_ptr<CloseTest> closeTest;
    ConstrainedVBoxLayout* layout = new ConstrainedVBoxLayout;
    QLabel* instructions = new QLabel(
        InteractiveCutStepWidget::tr("Drag the arrows on the right to set where to crop the top "
                                     "and bottom of your object's scan area. \n\nIf you plan to "
                                     "start a Anvora, make sure you only crop unwanted data, not "
                                     "the object itself. Scans added with Anvora will only scan "
                                     "within the cropped area."));
    IconButton* previewButton = new IconButton(InteractiveCutStepWidget::tr("Preview Crop"),
                                               QPixmap(QStringLiteral(":/velmarine/crop.png")));
    IconButton* undoButton = new IconButton(InteractiveCutStepWidget::tr("Undo Crop"),
                                            QPixmap(QStringLiteral(":/velmarine/undo.png")));
    InteractiveCutStepWidget* owner;
    qt::PointCloudCreate pointCloudCreate;
    qt::PointCloudLoadFromId pointCloudLoadFromId;
    qt::PointCloudCrop pointCloudCrop;
    qt::MeshCreate meshCreate;
    qt::Mesh meshReconstruct;
    // A copy taken when the step is constructed; later changes to the context's parameters do not
    // reach it.
    brindlex::methods::mesh_reconstruct_point_cloud::Parameters reconstruction;
    // Set by buttonClicked and cleared by the next internalStart; it makes cutFinished go on to
    // finishCrop instead of giving the controls back.
    bool finishing = false;
};

InteractiveCutStepWidget::InteractiveCutStepWidget(Context& context)
    : StepWidget(tr("Crop Scan"), tr("DONE CROPPING"), context),
      d(std::make_unique<Private>(context, this)) {
    connect(&d->cutFlow, &CutFlow::failed, this, &StepWidget::fail);
    connect(&d->cutFlow, &CutFlow::finished, this, &InteractiveCutStepWidget::cutFinished);
    connect(d->previewButton, &QAbstractButton::clicked, this,
            &InteractiveCutStepWidget::previewCrop);
    connect(d->undoButton, &QAbstractButton::clicked, this, &InteractiveCutStepWidget::undoCrop);
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::finished, this,
            &InteractiveCutStepWidget::saveAndShowFinished);
    connect(&d->pointCloudCreate, &qt::PointCloudCreateQObject::pointCloudIdReceived, this,
            &InteractiveCutStepWidget::pointCloudCreated);
    connect(&d->pointCloudLoadFromId, &qt::FinishedOrFailedQObject::finished, this,
            &InteractiveCutStepWidget::invokePointCloudCrop);
    connect(&d->pointCloudCrop, &qt::FinishedOrFailedQObject::finished, this,
            &InteractiveCutStepWidget::invokeMeshReconstructPointCloud);
    connect(&d->meshCreate, &qt::MeshCreateQObject::meshIdReceived, this,
            &InteractiveCutStepWidget::meshCreateFinished);
    // The last link of the finishing chain: once the mesh is reconstructed, the ordinary preview
    // cut runs again, and its result is what gets stored.
    connect(&d->meshReconstruct, &qt::FinishedOrFailedQObject::finished, this,
            &InteractiveCutStepWidget::previewCrop);
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::failed, this, &StepWidget::fail);
    // A failure of any of these five calls ends the step the same way, so the slots above handle
    // success alone.
    for (qt::MethodQObject* method : std::initializer_list<qt::MethodQObject*>{
             &d->pointCloudCreate, &d->pointCloudLoadFromId, &d->pointCloudCrop, &d->meshCreate,
             &d->meshReconstruct}) {
        connect(method, &qt::MethodQObject::failed, this, &StepWidget::fail);
    }

    d->layout->addWidget(d->instructions);
    d->layout->addWidget(d->previewButton);
    d->layout->addWidget(d->undoButton);
    d->layout->addStrut(sideBarLogoWidth());
    d->layout->setSpacing(12);
    d->layout->addStretch(1);
    setContents(d->layout);
    setLabelColor(d->instructions, Qt::white);
}

InteractiveCutStepWidget::~InteractiveCutStepWidget() = default;

void InteractiveCutStepWidget::internalStart() {
    try {
        // Checked before anything is set up, so a start without a scan mesh creates no handles or
        // close test.
        if (!d->context.mesh()) {
            fail();
            return;
        }
        setButtonText(tr("DONE CROPPING"));
        d->finishing = false;
        d->releaseWorkingObjects();

        d->closeTest = std::make_shared<CloseTest>();
        d->context.closeHandler().add(d->closeTest);

        // Made before the undo below, so the handles take the crop heights stored at this point.
        // They must also exist before previewCrop, which returns at once without them.
        d->makeHandles();

        Anvora& anvora = d->context.anvora();
        if (anvora.isCropped() && anvora.canUndo()) {
            // Show the stored crop again on the scan before it was cropped.
            anvora.undo();
            previewCrop();
        }
        d->context.resetView();
        d->undoButton->setEnabled(true);
        d->previewButton->setEnabled(true);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::buttonClicked() {
    // With nothing cut, the step ends here: no cloud is made and nothing is saved again.
    if (!d->hasCut()) {
        finish();
        return;
    }
    d->finishing = true;
    setButtonEnabled(false);
    setButtonText(tr("FINISHING CROP..."));
    d->previewButton->setEnabled(false);
    d->undoButton->setEnabled(false);
    Anvora& anvora = d->context.anvora();
    // The heights must be stored before the chain starts, because invokePointCloudCrop reads them
    // from the scan list, whereas previewCrop reads the handles.
    anvora.setCropTop(d->topHandle->value());
    anvora.setCropBottom(d->bottomHandle->value());
    invokePointCloudCreate();
}

StepWidget::CancelResult InteractiveCutStepWidget::canCancel() { return Refused; }

void InteractiveCutStepWidget::onStop() {
    d->bottomHandle.reset();
    d->topHandle.reset();
    d->closeTest.reset();
    d->releaseWorkingObjects();
}

void InteractiveCutStepWidget::invokePointCloudCreate() {
    try {
        d->pointCloudCreate.invoke(d->context.jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::pointCloudCreated(const PointCloudID& cloud) {
    // An answer that arrives after the step stopped comes too late for the release in onStop, so
    // the new cloud is destroyed here or nothing would own it.
    if (!isRunning()) {
        destroyServicePointCloud(d->context.jsonRpc(), cloud);
        return;
    }
    d->croppedCloud = cloud;
    invokePointCloudCopy();
}

void InteractiveCutStepWidget::invokePointCloudCopy() {
    try {
        // Copies the scan's cloud into the new one. The crop that follows then changes only the
        // copy, and the scan list keeps its own cloud until finishCrop replaces it.
        d->pointCloudLoadFromId.invoke(d->context.jsonRpc(), d->context.anvora().pointCloud(),
                                       brindlex::Side(0), d->croppedCloud, brindlex::Side(0));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::invokePointCloudCrop() {
    try {
        const Anvora& anvora = d->context.anvora();
        d->pointCloudCrop.invoke(d->context.jsonRpc(), d->croppedCloud, brindlex::Side(0),
                                 brindlex::BoundingCylinderTop(anvora.cropTop()),
                                 brindlex::BoundingCylinderBottom(anvora.cropBottom()),
                                 brindlex::BoundingCylinderRadius(kCropRadius));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::invokeMeshReconstructPointCloud() {
    // Without an earlier preview there is no mesh to write into, so one is created and
    // meshCreateFinished calls this method again, now with a valid id. After a preview, its mesh
    // is reused as the target and the create call is skipped.
    if (!d->workingMesh.valid()) {
        invokeMeshCreate();
        return;
    }
    try {
        // The ids go into a fresh copy, so the stored settings never carry the mesh or cloud of an
        // earlier run.
        brindlex::methods::mesh_reconstruct_point_cloud::Parameters parameters = d->reconstruction;
        parameters.mesh = d->workingMesh;
        parameters.pointCloud = d->croppedCloud;
        d->meshReconstruct.invoke(d->context.jsonRpc(), parameters);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::invokeMeshCreate() {
    try {
        d->meshCreate.invoke(d->context.jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::meshCreateFinished(const MeshID& mesh) {
    BRINDLEX_LOG_INFO << "Received mesh " << mesh.id() << std::endl;
    if (!isRunning()) {
        destroyServiceMesh(d->context.jsonRpc(), mesh);
        return;
    }
    d->workingMesh = mesh;
    invokeMeshReconstructPointCloud();
}

void InteractiveCutStepWidget::previewCrop() {
    // A late answer after the step ended has nothing to preview.
    if (!d->bottomHandle || !d->topHandle) return;
    try {
        // Turned off before the cut starts. After a preview cutFinished turns them on again; while
        // finishing they stay off until saveAndShowFinished.
        d->setControlsEnabled(false);
        // The flow gets just the two planes, not the working mesh. Their opposite signs reflect
        // that bottom and top are cut from opposite sides.
        d->cutFlow.start(
            {cropPlane(d->bottomHandle->value(), 1.0f), cropPlane(d->topHandle->value(), -1.0f)});
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::undoCrop() {
    // Covers a stored crop as well as handles that were moved but never previewed; with neither,
    // there is nothing to reset.
    if (!d->hasCut()) return;
    try {
        d->context.anvora().resetCrop();
        // The handles are rebuilt from the heights just reset, so the preview that follows reads
        // those and not the dragged positions.
        d->makeHandles();
        previewCrop();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::cutFinished(const MeshID& mesh) {
    // After a stop nothing will take this mesh over, so it is released at once, unless it is the
    // scan list's own.
    if (!isRunning()) {
        d->releaseMesh(mesh);
        return;
    }
    // The previous preview (or the reconstruction) is superseded by this cut.
    d->releaseMesh(d->workingMesh);
    d->workingMesh = mesh;
    if (d->finishing) {
        finishCrop();
    } else {
        d->setControlsEnabled(true);
    }
}

void InteractiveCutStepWidget::finishCrop() {
    try {
        if (d->croppedCloud.valid() && d->workingMesh.valid()) {
            // If replace throws, both ids are still set and onStop releases the objects. Once it
            // succeeds they must be cleared: the release methods spare only the current pair, so
            // ids kept here could destroy objects that the list still holds but no longer has as
            // current.
            d->context.anvora().replace(d->croppedCloud, d->workingMesh);
            // The scan list holds them now.
            d->croppedCloud = PointCloudID();
            d->workingMesh = MeshID();
        } else {
            BRINDLEX_LOG_ERROR << "Invalid point cloud or mesh id exiting crop" << std::endl;
            fail();
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
    saveAndShowMesh();
}

void InteractiveCutStepWidget::saveAndShowMesh() {
    try {
        d->saveAndShow.start(d->context.anvora().mesh());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void InteractiveCutStepWidget::saveAndShowFinished() {
    // The buttons outlive this run, so they are enabled again before the step ends.
    d->setControlsEnabled(true);
    finish();
}

}  // namespace Scan
