/*
 * Keeps the tree of printable parts: loads files into it, checks new parts against the build
 * volume, writes the tree out and answers picking. A load has two halves: readFile fills a
 * LoadedFile without touching a scene, and addLoadedFile turns that into nodes under partsRoot and
 * runs the checks. New nodes stay in a unique_ptr until the tree has accepted them. The tree, the
 * hovered node and the selection live in Private, where hoveredNode is a bare pointer that must be
 * cleared before its node goes. Selection flags sit on the nodes and reach selection() only
 * through updateSelection().
 */
#include "model/scene.h"

#include "model/editor_state.h"
#include "model/machine_selection.h"
#include "model/mesh_bvh.h"
#include "model/mesh_node.h"
#include "model/scene_node.h"
#include "model/scene_private.h"
#include "model/toolhead_names.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex/log.h>
#include <viewkit/geometry.h>
#include <viewkit/view_model.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

#include <QFile>
#include <QFileInfo>
#include <QQueue>

#include <cmath>
#include <stdexcept>

namespace {

// How far a part may lie outside the build volume, or above or below the
// plate, and still count as placed.
constexpr float kPlacementTolerance = 0.0001f;
// A load smaller than this in width, height and depth alike is offered scaling by
// kInchInMillimetres.
constexpr float kTinyExtent = 5.0f;
constexpr float kInchInMillimetres = 25.4f;

// The message boxes of the import checks have no parent window; the scene
// owns each box for the time it is shown.
template <typename Message>
int ask() {
    Message message(nullptr);
    // Declared after message, so the box is destroyed while message still exists.
    const std::unique_ptr<brindlex::MessageBox> box(message.box);
    return int(message.exec());
}

template <typename Message>
void tell() {
    Message message(nullptr);
    const std::unique_ptr<brindlex::MessageBox> box(message.box);
    message.exec();
}

// A binary STL holds an 84-byte header and 50 bytes per facet.
bool looksLikeBinaryStl(const QString& path) {
    QFile file(path);
    // A file that cannot be opened counts as binary, which is also what meshFormatOf answers for
    // an unknown suffix.
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray head = file.read(84);
    if (head.size() == 84) {
        const auto* count = reinterpret_cast<const unsigned char*>(head.constData() + 80);
        // The count is four bytes, lowest first, widened to 64 bits so that the size computed from
        // it cannot overflow. Bytes 12, 0, 0, 0 mean 12 facets and thus a file of 84 + 600 = 684
        // bytes.
        const qint64 facets = qint64(count[0]) | qint64(count[1]) << 8 | qint64(count[2]) << 16 |
                              qint64(count[3]) << 24;
        // An exact size match outranks the text test below, because the free text of a binary
        // header may itself begin with the word solid.
        if (file.size() == 84 + 50 * facets) return true;
    }
    return !head.startsWith("solid");
}

// The format a mesh file's suffix names.
const LibZaziv::FileFormat* meshFormatOf(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("obj")) return LibZaziv::kFileFormatObj;
    if (suffix == QLatin1String("stl") && !looksLikeBinaryStl(file.filePath())) {
        return LibZaziv::kFileFormatStlAscii;
    }
    return LibZaziv::kFileFormatStlBinary;
}

// Compares sizes only, and an equal size still fits. Where the box stands is a separate question
// in checkPlacement.
bool exceedsBuildVolume(const Vantrell::BoundingBox& box, const Vantrell::BoundingBox& volume) {
    return box.width() > volume.width() || box.height() > volume.height() ||
           box.depth() > volume.depth();
}

// Walks the whole subtree, since mesh nodes at any depth may still point at another window's
// selection.
void adoptMachineSelection(SceneNode* node, MachineSelection* selection) {
    if (auto* mesh = dynamic_cast<MeshNode*>(node)) mesh->setMachineSelection(selection);
    for (SceneNode* child : node->children()) adoptMachineSelection(child, selection);
}

// Climbs the parent links from the node; the top of the subtree counts as inside it, and a null
// node is in none.
bool inSubtree(const SceneNode* node, const SceneNode* subtree) {
    for (; node; node = node->parent()) {
        if (node == subtree) return true;
    }
    return false;
}

}  // namespace

// An empty list leaves the box as constructed, which checkNewNodes recognises with isEmpty().
Vantrell::BoundingBox boundsOf(const QList<SceneNode*>& nodes) {
    Vantrell::BoundingBox box;
    for (const SceneNode* node : nodes) box += node->minimalBounds();
    return box;
}

Scene::Private::Private(const Vantrell::ViewModel* viewModel, EditorState* editorState)
    : viewModel(viewModel),
      editorState(editorState),
      sceneRoot(new SceneNode(QStringLiteral("SceneRoot"))),
      partsRoot(new SceneNode(QStringLiteral("PartsRoot"))) {
    sceneRoot->addChild(partsRoot);
}

Scene::Private::~Private() {
    // Detached subtrees first: deleting one takes it out of any tree it was
    // put back into.
    qDeleteAll(detached);
}

// Hangs a copy into the tree and leaves the record's snapshot untouched, so the same record can be
// restored again. Every pointer into the old parts tree is invalid afterwards.
void Scene::Private::restore(const UndoRecord& record) {
    SceneNode* copy = record.snapshot->cloneTree();
    SceneNode* old = partsRoot;
    sceneRoot->replaceChild(old, copy);
    copy->setParent(sceneRoot.data());
    old->setParent(nullptr);
    partsRoot = copy;
    // The hovered node may be part of the old tree and would dangle once that is deleted.
    hoveredNode = nullptr;
    delete old;
}

// Must run while the subtree still exists and is linked, because it follows parent links and
// clears the flag on the node itself.
void Scene::Private::forgetHoveredIn(SceneNode* subtree) {
    if (hoveredNode && inSubtree(hoveredNode, subtree)) {
        hoveredNode->setHovered(false);
        hoveredNode = nullptr;
    }
}

Vantrell::BoundingBox Scene::Private::buildVolume() const { return editorState->buildVolume(); }

Scene::Scene(const Vantrell::ViewModel* viewModel, EditorState* editorState, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(viewModel, editorState)) {
    // Mesh nodes are drawn in the extruder colours, so a new colour needs a repaint although no
    // node has changed.
    connect(editorState->machineSelection(), &MachineSelection::extruderColorsChanged, this,
            &Scene::emitUpdated);
}

Scene::~Scene() = default;

SceneNode* Scene::sceneRoot() const { return d->sceneRoot.data(); }
SceneNode* Scene::partsRoot() const { return d->partsRoot; }
SceneSelection& Scene::selection() { return d->selection; }
const SceneSelection& Scene::selection() const { return d->selection; }
SceneNode* Scene::hoveredNode() const { return d->hoveredNode; }
EditorState* Scene::editorState() const { return d->editorState; }

bool Scene::isDragInProgress() const { return d->dragInProgress; }
void Scene::setDragInProgress(bool dragging) { d->dragInProgress = dragging; }

void Scene::emitUpdated() { emit updated(); }

void Scene::updateScene() {
    emit selectionContentsEdited();
    emit updated();
}

// Loading

const LibZaziv::FileFormat* Scene::addFile(QString filePath) {
    return addLoadedFile(readFile(filePath));
}

LoadedFile Scene::readFile(const QString& filePath) {
    LoadedFile loaded;
    loaded.path = filePath;
    const QFileInfo file(filePath);
    if (!file.exists()) return loaded;
    loaded.found = true;
    const std::string path = filePath.toLocal8Bit().toStdString();
    // An IOError from the archive reader only means that the mesh reader gets its turn; its text
    // is kept as a note. Any other exception ends the attempt and is kept as the error.
    try {
        auto thing = std::make_shared<LibZaziv::Zaziv>();
        thing->read(path);
        // Stored only after read() has returned, so a partly read archive never reaches the
        // result.
        loaded.thing = std::move(thing);
        loaded.format = LibZaziv::kFileFormatZaziv;
    } catch (const LibZaziv::IOError& notAnArchive) {
        loaded.notAnArchive = notAnArchive.formattedString();
        try {
            loaded.mesh =
                LibZaziv::Mesh::fromFileName(path, file.baseName().toLocal8Bit().toStdString());
            loaded.format = meshFormatOf(file);
        } catch (...) {
            // Keeps the exception with its type, so that addLoadedFile can rethrow it on the GUI
            // thread.
            loaded.error = std::current_exception();
        }
    } catch (const LibZaziv::VersionError&) {
        loaded.newerVersion = true;
        loaded.error = std::current_exception();
    } catch (...) {
        loaded.error = std::current_exception();
    }
    return loaded;
}

const LibZaziv::FileFormat* Scene::addLoadedFile(const LoadedFile& file) {
    if (!file.found) {
        tell<message::FileNotFound>();
        return LibZaziv::kFileFormatInvalid;
    }
    // The note is set for every ordinary mesh file too, so it goes to the log and does not count
    // as a failure.
    if (!file.notAnArchive.empty()) {
        BRINDLEX_LOG_SPAM << file.notAnArchive << std::endl;
    }
    if (file.error) {
        if (file.newerVersion) {
            try {
                // Thrown here just to get at its text for the log; the rethrow below passes it on
                // to the caller.
                std::rethrow_exception(file.error);
            } catch (const std::exception& newer) {
                BRINDLEX_LOG_ERROR << newer.what() << std::endl;
            }
        }
        std::rethrow_exception(file.error);
    }
    QList<SceneNode*> added;
    if (file.thing) {
        added = nodesFromZaziv(*file.thing);
    } else {
        // addNode leaves a refused node with its caller, so the pointer lets go only on success
        // and otherwise destroys the node.
        std::unique_ptr<MeshNode> node(new MeshNode(file.mesh, d->editorState->machineSelection()));
        startOperation(QStringLiteral("Adding new node from mesh."));
        if (addNode(node.get())) {
            added.append(node.release());
            BRINDLEX_LOG_INFO << "Successfully loaded " << file.path.toLocal8Bit().toStdString()
                              << std::endl;
        }
        finishOperation();
    }
    checkNewNodes(added);
    return added.isEmpty() ? LibZaziv::kFileFormatInvalid : file.format;
}

bool Scene::prepareNewNode(SceneNode* node) {
    if (!node) {
        BRINDLEX_LOG_INFO << "cannot add null object" << std::endl;
        return false;
    }
    if (node->localBounds().isEmpty()) {
        BRINDLEX_LOG_INFO << "Object is empty!" << std::endl;
        return false;
    }
    node->setSelectable(true);
    return true;
}

bool Scene::addNode(SceneNode* node) {
    if (!prepareNewNode(node)) return false;
    addPart(node);
    return true;
}

void Scene::addPart(SceneNode* node) {
    if (!node) return;
    // From here on the tree holds the node, so it must leave the list whose nodes ~Private
    // deletes.
    d->detached.removeOne(node);
    adoptMachineSelection(node, d->editorState->machineSelection());
    d->partsRoot->addChild(node);
    emit updated();
}

QList<SceneNode*> Scene::nodesFromZaziv(const LibZaziv::Zaziv& thing) {
    QList<SceneNode*> added;
    startOperation(QStringLiteral("Adding new nodes from .zaziv file."));
    for (const LibZaziv::Instance& instance : thing.instances()) {
        std::unique_ptr<MeshNode> node(
            new MeshNode(instance.mesh(), d->editorState->machineSelection()));
        // Equal meshes are shared and keep the name of whatever brought them
        // first: a part whose mesh was made from another entry or file is
        // named after its own entry instead.
        const std::string& object = instance.objectName();
        if (!object.empty() && instance.mesh() && instance.mesh()->baseName() != object) {
            node->setName(QString::fromStdString(object));
        }
        node->setTransform(instance.transform());
        // An unknown construction name costs only the toolhead: the part keeps the one it was
        // created with and is still added.
        try {
            node->setToolhead(toolheadFromConstructionName(instance.construction().name));
        } catch (const std::invalid_argument& unknown) {
            BRINDLEX_LOG_ERROR << unknown.what() << std::endl;
            BRINDLEX_LOG_ERROR << "Unrecognised construction in .zaziv manifest: "
                               << instance.construction().name << std::endl;
        }
        if (prepareNewNode(node.get())) {
            // The steps of addPart are not needed: the node was never detached, has no children
            // and was made with this window's machine selection.
            d->partsRoot->addChild(node.get());
            added.append(node.release());
            emit updated();
        }
    }
    finishOperation();
    return added;
}

// The checks after loading

void Scene::checkNewNodes(const QList<SceneNode*>& nodes) {
    const Vantrell::BoundingBox box = boundsOf(nodes);
    // Also reached when every node was refused, so a load that brought nothing ends with this
    // message.
    if (box.isEmpty()) {
        tell<message::ModelBoundingBoxIsEmpty>();
        return;
    }
    checkTinyNodes(nodes);
    checkPlacement(nodes, box);
}

void Scene::checkTinyNodes(const QList<SceneNode*>& nodes) {
    const Vantrell::BoundingBox box = boundsOf(nodes);
    if (!(box.width() < kTinyExtent && box.height() < kTinyExtent && box.depth() < kTinyExtent)) {
        return;
    }
    // Selected before the question, so that the parts it concerns are outlined while it is shown.
    selectNodes(nodes);
    if (ask<message::ModelIsTiny>() != message::ModelIsTiny::RescaleObject) return;
    startOperation(QStringLiteral("Auto-scaling"));
    const QVector3D factors(kInchInMillimetres, kInchInMillimetres, kInchInMillimetres);
    // One pivot for all nodes keeps their arrangement and leaves the bottom of the common box at
    // its height. A cube of 2 mm grows to 50.8 mm on the same spot.
    const QVector3D pivot = box.bottomCenter();
    for (SceneNode* node : nodes) Vantrell::adjustScale(&node->transform(), factors, pivot);
    finishOperation();
}

// Asks at most one question: size comes first, then position, then height, and the first two cases
// return once they have asked.
void Scene::checkPlacement(const QList<SceneNode*>& nodes, const Vantrell::BoundingBox& box) {
    const Vantrell::BoundingBox volume = d->buildVolume();

    if (exceedsBuildVolume(box, volume)) {
        // The edits offered here and in the next case work on the selection and not on the list,
        // so the nodes must be selected before an answer is acted on.
        selectNodes(nodes);
        if (ask<message::ResizeModel>() == message::ResizeModel::ScaleToFit) makeSelectionBig();
        return;
    }

    // Both corners move outwards by the tolerance, so rounding raises no question: a part that
    // reaches 100.00005 in a volume ending at 100 still counts as inside.
    Vantrell::BoundingBox grown;
    const QVector3D margin(kPlacementTolerance, kPlacementTolerance, kPlacementTolerance);
    grown += volume.min() - margin;
    grown += volume.max() + margin;
    if (!grown.contains(box)) {
        selectNodes(nodes);
        if (ask<message::PutOnPlatform>() == message::PutOnPlatform::MoveToPlatform) {
            moveSelectionTo(QVector3D(0, 0, kPlacementTolerance));
            moveSelectionToPlatformZ();
        }
        return;
    }

    const float difference = boundsOf(nodes).min().z() - volume.min().z();
    if (std::fabs(difference) > kPlacementTolerance) {
        selectNodes(nodes);
        if (ask<message::PutOnPlatformZ>() == message::PutOnPlatformZ::MoveToPlatform) {
            // Every node gets the same shift, which keeps their heights relative to each other.
            // With the lowest point at 2.5 and the plate at 0, each moves by -2.5.
            for (SceneNode* node : nodes) translate(node, QVector3D(0, 0, -difference));
        }
    }
}

void Scene::checkPartsPlacement() {
    const QList<SceneNode*> nodes = meshLeaves();
    if (nodes.isEmpty()) return;
    checkPlacement(nodes, boundsOf(nodes));
}

QList<SceneNode*> Scene::meshLeaves() const {
    QList<SceneNode*> leaves;
    QQueue<SceneNode*> queue;
    queue.enqueue(d->partsRoot);
    while (!queue.isEmpty()) {
        SceneNode* node = queue.dequeue();
        // A mesh node that has children is not listed itself; the search goes on among its
        // children.
        if (node->hasMesh() && node->children().isEmpty()) {
            leaves.append(node);
        } else {
            for (SceneNode* child : node->children()) queue.enqueue(child);
        }
    }
    return leaves;
}

// Saving

LibZaziv::Zaziv* Scene::toZaziv(LibZaziv::Zaziv* into, SceneNode* from) const {
    std::unique_ptr<LibZaziv::Zaziv> made;
    if (!into) {
        made.reset(new LibZaziv::Zaziv);
        into = made.get();
    }
    if (!from) from = d->partsRoot;
    if (const auto* node = dynamic_cast<const MeshNode*>(from); node && node->mesh()) {
        into->addInstance(LibZaziv::Instance(
            node->mesh(), node->transform(),
            LibZaziv::Construction(toolheadToConstructionName(node->toolhead()))));
    }
    for (SceneNode* child : from->children()) toZaziv(into, child);
    // Frees the new thing if anything above throws, and hands it to the caller from here on. In
    // the recursive calls made is empty and this does nothing.
    made.release();
    return into;
}

// Picking and hovering

SceneNode* Scene::pickNode(QPointF point) const {
    if (!d->viewModel) return nullptr;
    const QVector3D near = d->viewModel->screenToWorldFlipped(point, 0.0);
    const QVector3D far = d->viewModel->screenToWorldFlipped(point, 1.0);

    SceneNode* best = nullptr;
    float bestDistance = 0.0f;
    // Only direct children of the parts root can be picked; nodes further down are not tried.
    for (SceneNode* child : d->partsRoot->children()) {
        const auto* node = dynamic_cast<const MeshNode*>(child);
        if (!node || !node->isSelectable() || !node->mesh()) continue;
        const QMatrix4x4 m = node->matrix();
        bool invertible = false;
        // The ray is brought into the node's coordinates, so that one shared mesh can be searched
        // for every node that shows it. A matrix without an inverse, such as a scale of zero,
        // leaves no ray to test.
        const QMatrix4x4 inverse = m.inverted(&invertible);
        if (!invertible) continue;
        const QVector3D localNear = inverse.map(near);
        const QVector3D localFar = inverse.map(far);
        const QVector3D along = localFar - localNear;
        const double length =
            std::sqrt(double(along.x()) * along.x() + double(along.y()) * along.y() +
                      double(along.z()) * along.z());
        // Written as a negation so that NaN is turned away along with a zero length, which has no
        // direction.
        if (!(length > 0.0)) continue;
        const QVector3D direction = along * float(1.0 / length);
        float t = 0.0f;
        if (!suite::MeshBvh::pick(node->mesh(), Vantrell::qvecToEigen(localNear),
                                  Vantrell::qvecToEigen(direction), &t)) {
            continue;
        }
        // Distances are compared in world units, since t is measured in the node's own scale: at t
        // = 10, a part scaled by 2 is 20 away and must lose to an unscaled one at 15.
        const QVector3D hit = m.map(localNear + t * direction);
        const float distance = (hit - near).length();
        if (!best || distance < bestDistance) {
            best = child;
            bestDistance = distance;
        }
    }
    return best;
}

void Scene::setHoveredNode(SceneNode* node) {
    // Setting the same node again ends here and causes no repaint.
    if (node == d->hoveredNode) return;
    emit updated();
    if (d->hoveredNode) d->hoveredNode->setHovered(false);
    if (node) node->setHovered(true);
    d->hoveredNode = node;
}

// Selection

void Scene::updateSelection() {
    // Replaced before the signals go out, so that their receivers already read the new selection.
    d->selection = SceneSelection(this);
    emit selectionChanged();
    emit updated();
}

void Scene::selectAll() {
    for (SceneNode* node : d->partsRoot->children()) node->setSelected(true);
    updateSelection();
}

void Scene::selectNone() {
    for (SceneNode* node : d->partsRoot->children()) node->setSelected(false);
    updateSelection();
}

void Scene::selectNodes(QList<SceneNode*> nodes) {
    // This sends its own signals, so listeners hear of the cleared flags first and of the new
    // selection afterwards.
    selectNone();
    for (SceneNode* node : nodes) node->setSelected(true);
    updateSelection();
}

bool Scene::isDualExtrusion() const {
    bool left = false;
    bool right = false;
    for (const SceneNode* child : d->partsRoot->children()) {
        // Plain scene nodes answer toolhead() as well, but without geometry they print nothing and
        // must not count.
        if (!dynamic_cast<const MeshNode*>(child)) continue;
        if (child->toolhead() == LEFT_TOOLHEAD) left = true;
        if (child->toolhead() == RIGHT_TOOLHEAD) right = true;
        if (left && right) return true;
    }
    return false;
}

// Counts children of any kind, so a part without a mesh also makes the scene non-empty.
bool Scene::isEmpty() const { return d->partsRoot->children().isEmpty(); }
