/*
 * Holds the state that the parts of a scanner window share and passes their requests on to the 3D
 * view, the settings and the service. A mesh goes from loadMesh() to showMesh(), which wraps it in
 * a node of the view's scene; mesh(), createZaziv() and the save methods then work from that node,
 * not from the mesh last read. Points go through one lasting point cloud node, which showMesh()
 * empties. Changes of the window's central area are only asked for, by emitting signals.
 */
#include "scan/context.h"

#include "controller/editor_event_handler.h"
#include "core/preferences.h"
#include "core/service_restart.h"
#include "firmware/firmware_settings.h"
#include "model/mesh_node.h"
#include "model/scene.h"
#include "scan/anvora.h"
#include "scan/camera.h"
#include "scan/library.h"
#include "scan/preset.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"
#include "util/save_file_filters.h"
#include "view/close_handler.h"
#include "view/editorwindow/assembly_scene.h"
#include "view/editorwindow/editor_gl_widget.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/messages.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/address.h>
#include <brindlex/log.h>
#include <viewkit/azimuth_zenith_controller.h>
#include <zaziv/construction.h>
#include <zaziv/instance.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/zaziv.h>

#include <QFileInfo>
#include <QGraphicsScene>
#include <QRectF>
#include <QSettings>

#include <exception>
#include <stdexcept>

namespace Scan {

class Context::Private {
public:
    // Members are initialised in the order they are declared, not in the order of this list.
    // store() reads preferences and ownStore, so both must be declared above settings and
    // firmwareSettings, and anvora takes settings, so it must come after them. Destruction runs
    // the other way round, so the settings go before the store they were built on.
    Private(const std::string& address, brindlex::BrindlexQt& brindlex,
            QNetworkAccessManager* networkAccessManager, Preferences* preferences,
            EditorGLWidget* view)
        : address(address),
          brindlex(brindlex),
          view(view),
          velmarineSelection(brindlex),
          networkAccessManager(networkAccessManager),
          preferences(preferences),
          ownStore(preferences ? nullptr : std::make_unique<QSettings>()),
          settings(store()),
          firmwareSettings(store()),
          preset(Preset::allPresets().at(0)),
          anvora(settings, brindlex.jsonRpc()) {}

    QSettings* store() const { return preferences ? preferences->settings() : ownStore.get(); }

    std::string address;
    brindlex::BrindlexQt& brindlex;
    EditorGLWidget* view;
    Library library;
    VelmarineSelection velmarineSelection;
    // Made here, then owned by the view's scene; owned here without a view.
    PointCloudNode* pointCloudNode = new PointCloudNode;
    std::unique_ptr<PointCloudNode> ownPointCloudNode;
    // The live list of the running scan (newLivePointList).
    std::weak_ptr<PointCloudNode::PointList> livePoints;
    // Owned by the view's scene.
    MeshNode* meshNode = nullptr;
    // The mesh last read. It outlives removeMeshNode(), so a later showMesh() can show it again
    // without reading the file.
    std::shared_ptr<LibZaziv::Mesh> mesh;
    QNetworkAccessManager* networkAccessManager;
    Preferences* preferences;
    // The settings' store when there are no preferences.
    std::unique_ptr<QSettings> ownStore;
    Settings settings;
    Vantrell::FirmwareSettings firmwareSettings;
    CloseHandler closeHandler;
    Preset preset;
    Anvora anvora;
    Gallerion::ZazivID remoteZazivID;
};

Context::Context(const std::string& address, brindlex::BrindlexQt& brindlex,
                 QNetworkAccessManager* networkAccessManager, Preferences* preferences,
                 EditorGLWidget* view)
    : d(std::make_unique<Private>(address, brindlex, networkAccessManager, preferences, view)) {
    // Just one side takes over the raw node made above; with two owners it would be deleted twice.
    if (d->view) {
        d->view->scene()->addPart(d->pointCloudNode);
    } else {
        d->ownPointCloudNode.reset(d->pointCloudNode);
    }
}

Context::~Context() = default;

brindlex::BrindlexQt& Context::brindlexQt() const { return d->brindlex; }

JsonRpc& Context::jsonRpc() const { return d->brindlex.jsonRpc(); }

VelmarineSelection& Context::velmarineSelection() const { return d->velmarineSelection; }

QNetworkAccessManager* Context::networkAccessManager() const { return d->networkAccessManager; }

Preferences* Context::preferences() const { return d->preferences; }

Settings& Context::settings() const { return d->settings; }

Vantrell::FirmwareSettings& Context::firmwareSettings() const { return d->firmwareSettings; }

CloseHandler& Context::closeHandler() const { return d->closeHandler; }

Vantrell::ViewModel& Context::viewModel() const {
    // The result is a reference, so a missing view can't be returned as null.
    if (!d->view) throw std::runtime_error("No 3D view");
    return d->view->viewModel();
}

const std::string& Context::serviceAddress() const { return d->address; }

Library& Context::library() const { return d->library; }

Anvora& Context::anvora() const { return d->anvora; }

const Preset& Context::preset() const { return d->preset; }

void Context::setPreset(const Preset& preset) { d->preset = preset; }

Gallerion::ZazivID Context::remoteZazivID() const { return d->remoteZazivID; }

void Context::setRemoteZazivID(const Gallerion::ZazivID& id) {
    // Stored before the signal, so that a slot calling remoteZazivID() already gets the new id.
    // The signal is emitted even when the id is the same as before.
    d->remoteZazivID = id;
    emit remoteZazivIDChanged(id);
}

void Context::requestShare() { emit shareRequested(); }

void Context::redraw() { emit redrawView3D(); }

void Context::showCamera() {
    d->velmarineSelection.camera()->start();
    emit showCameraWidget();
}

void Context::loadMesh(const std::string& path) {
    // If the reader throws, the assignment doesn't happen: the previous mesh and its node stay as
    // they were.
    d->mesh = LibZaziv::Mesh::fromFileName(path, "scan_mesh");
    showMesh();
}

void Context::loadMesh(const QString& path) { loadMesh(path.toUtf8().toStdString()); }

void Context::showMesh() {
    // Without a view no node is made, so mesh() stays empty and saveMesh() throws even after a
    // mesh was read.
    if (!d->mesh || !d->view) return;
    // The old node goes first, so that two scans never lie over each other in the scene. The
    // points are cleared for the same reason, but their node stays for the next scan.
    removeMeshNode();
    d->pointCloudNode->setPoints(PointCloudNode::PointList());
    auto* node = new MeshNode(d->mesh, nullptr);
    node->setSelectable(false);
    d->view->scene()->addPart(node);
    d->meshNode = node;
    emit showView3D();
}

void Context::removeMeshNode() {
    // Deleting null does nothing, so this may be called with no mesh shown. The pointer must be
    // cleared, as mesh(), createZaziv() and the next call here would otherwise use a deleted node.
    delete d->meshNode;
    d->meshNode = nullptr;
}

std::shared_ptr<LibZaziv::Mesh> Context::mesh() const {
    return d->meshNode ? d->meshNode->mesh() : nullptr;
}

std::shared_ptr<LibZaziv::Zaziv> Context::createZaziv() const {
    if (!d->meshNode) throw std::runtime_error("Cannot create Zaziv with mesh");
    auto zaziv = std::make_shared<LibZaziv::Zaziv>();
    zaziv->addInstance(LibZaziv::Instance(d->meshNode->mesh(), LibZaziv::Transform(),
                                          LibZaziv::Construction(std::string())));
    return zaziv;
}

void Context::saveMesh(const QString& path, const LibZaziv::FileFormat* format) {
    // Checked before createZaziv(), which would throw with a message that doesn't speak of saving.
    if (!d->meshNode) throw std::runtime_error("No mesh available to save");
    BRINDLEX_LOG_INFO << "Saving mesh to " << path.toStdString() << std::endl;
    createZaziv()->write(path.toUtf8().toStdString(), format);
}

bool Context::saveMeshAs(QWidget* parent) {
    if (!mesh()) return false;
    const brindlex::FileChooserResult chosen =
        brindlex::chooseSavePath(parent, tr("Save Scan"), d->settings.lastSaveDirectory.value(),
                                 saveFileFilterList(), nullptr);
    if (chosen.canceled) return false;
    const QString path = chosen.paths.value(0);
    try {
        // Remembered before the write, so the next dialog opens in this folder even if saving
        // fails. For "/home/a/scan.stl" it is "/home/a".
        d->settings.lastSaveDirectory.setValue(QFileInfo(path).absolutePath());
        // The format follows the filter picked in the dialog, not the suffix of the path.
        saveMesh(path, fileFormatFromName(chosen.filter.description));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        message::ErrorSavingModel(path, parent).exec();
        return false;
    }
    return true;
}

void Context::resetView() {
    if (!d->view) return;
    Vantrell::AzimuthZenithController& camera = d->view->eventHandler()->azimuthZenithController();
    // The order matters: the move home has to be started before it can be completed.
    camera.navHome();
    camera.completeAnimation();
}

void Context::addSceneWidget(QWidget* widget) {
    if (d->view) d->view->assemblyScene()->addWidget(widget);
}

PointCloudNode* Context::pointCloudNode() const { return d->pointCloudNode; }

void Context::showPointCloud(const PointCloudNode::PointList& points) {
    const std::shared_ptr<PointCloudNode::PointList> live = d->livePoints.lock();
    // The live list is known by its address, not by its points: passing the list from
    // newLivePointList() itself matches, while a copy with equal points is shown the ordinary way.
    // Once its holders have let go of the list, lock() gives null and nothing matches.
    if (live && live.get() == &points) {
        d->pointCloudNode->setGrowingPoints(live);
    } else {
        d->pointCloudNode->setPoints(points);
    }
    emit redrawView3D();
    emit showView3D();
}

// Takes the points over without the check for the live list, so a list handed in this way is never
// shown as a growing one.
void Context::showPointCloud(PointCloudNode::PointList&& points) {
    d->pointCloudNode->setPoints(std::move(points));
    emit redrawView3D();
    emit showView3D();
}

std::shared_ptr<PointCloudNode::PointList> Context::newLivePointList() {
    auto list = std::make_shared<PointCloudNode::PointList>();
    // Only a weak hold is kept, so the context doesn't keep the points of a finished scan alive. A
    // second call replaces it: the earlier list is then copied like any other when it is shown.
    d->livePoints = list;
    return list;
}

void Context::addRenderable(const std::shared_ptr<Renderable>& renderable) {
    if (d->view) d->view->assemblyScene()->addRenderable(renderable);
}

void Context::restartBrindlexSafely() {
    try {
        // The addresses are compared as text. When they differ, the restart is skipped and only
        // the wait below runs.
        if (brindlex::Address::defaultAddress()->toString() == d->address) {
            restartServiceWithNotice(nullptr);
        }
        waitForBrindlex(&d->brindlex, d->address);
    } catch (const std::exception& e) {
        // A failed restart also lands here and skips the wait. The error is logged and goes no
        // further, because this is a slot and Qt doesn't support exceptions thrown through its
        // signal handling.
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

}  // namespace Scan
