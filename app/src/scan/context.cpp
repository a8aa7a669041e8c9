#include "scan/context.h"

#include "core/preferences.h"
#include "model/mesh_node.h"
#include "model/scene.h"
#include "scan/anvora.h"
#include "scan/camera.h"
#include "scan/library.h"
#include "scan/preset.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"
#include "view/editorwindow/assembly_scene.h"
#include "view/editorwindow/editor_gl_widget.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>
#include <zaziv/construction.h>
#include <zaziv/instance.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/zaziv.h>

#include <QSettings>

#include <stdexcept>

namespace Scan {

class Context::Private : public QObject {
public:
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
          settings(preferences ? preferences->settings() : ownStore.get()),
          preset(Preset::allPresets().at(0)),
          anvora(settings, brindlex.jsonRpc()) {}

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
    MeshNode* meshNode = nullptr;
    std::shared_ptr<LibZaziv::Mesh> mesh;
    QNetworkAccessManager* networkAccessManager;
    Preferences* preferences;
    std::unique_ptr<QSettings> ownStore;
    Settings settings;
    Preset preset;
    Anvora anvora;
};

Context::Context(const std::string& address, brindlex::BrindlexQt& brindlex,
                 QNetworkAccessManager* networkAccessManager, Preferences* preferences,
                 EditorGLWidget* view)
    : d(std::make_unique<Private>(address, brindlex, networkAccessManager, preferences, view)) {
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

Library& Context::library() const { return d->library; }

Anvora& Context::anvora() const { return d->anvora; }

const Preset& Context::preset() const { return d->preset; }

void Context::setPreset(const Preset& preset) { d->preset = preset; }

PointCloudNode* Context::pointCloudNode() const { return d->pointCloudNode; }

void Context::showPointCloud(const PointCloudNode::PointList& points) {
    const std::shared_ptr<PointCloudNode::PointList> live = d->livePoints.lock();
    if (live && live.get() == &points) {
        d->pointCloudNode->setGrowingPoints(live);
    } else {
        d->pointCloudNode->setPoints(points);
    }
    emit redrawView3D();
    emit showView3D();
}

void Context::showPointCloud(PointCloudNode::PointList&& points) {
    d->pointCloudNode->setPoints(std::move(points));
    emit redrawView3D();
    emit showView3D();
}

std::shared_ptr<PointCloudNode::PointList> Context::newLivePointList() {
    auto list = std::make_shared<PointCloudNode::PointList>();
    d->livePoints = list;
    return list;
}

void Context::addRenderable(const std::shared_ptr<Renderable>& renderable) {
    if (d->view) d->view->assemblyScene()->addRenderable(renderable);
}

void Context::showCamera() { d->velmarineSelection.camera()->start(); }

void Context::loadMesh(const QString& path) {
    d->mesh = LibZaziv::Mesh::fromFileName(path.toUtf8().toStdString(), "scan_mesh");
    if (!d->view) return;
    removeMeshNode();
    d->pointCloudNode->setPoints(PointCloudNode::PointList());
    auto* node = new MeshNode(d->mesh, nullptr);
    node->setSelectable(false);
    d->view->scene()->addPart(node);
    d->meshNode = node;
    emit showView3D();
}

void Context::removeMeshNode() {
    delete d->meshNode;
    d->meshNode = nullptr;
}

void Context::saveMesh(const QString& path, const LibZaziv::FileFormat* format) {
    if (!d->meshNode) throw std::runtime_error("No mesh available to save");
    BRINDLEX_LOG_INFO << "Saving mesh to " << path.toStdString() << std::endl;
    auto zaziv = std::make_shared<LibZaziv::Zaziv>();
    zaziv->write(path.toUtf8().toStdString(), format);
}

}  // namespace Scan
