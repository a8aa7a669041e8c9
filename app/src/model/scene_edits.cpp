// The undo history and the named edits of a Scene.

#include "model/editor_state.h"
#include "model/scene_node.h"
#include "model/finite.h"
#include "model/scene.h"
#include "model/scene_private.h"

#include <viewkit/geometry.h>
#include <zaziv/auto_layout.h>
#include <zaziv/packing_box.h>

#include <QQuaternion>

#include <cmath>
#include <limits>
#include <vector>

using suite::isFinite;

namespace {

// Room left free around parts made to fill the build volume, in mm.
constexpr double kFillMarginXY = 10.0;
// Both fill margins are totals taken off the volume, so a centred part keeps 5 mm free on each
// side in x and y.
constexpr double kFillMarginZ = 5.0;
// The box diagonal of a part made small, in mm.
constexpr double kSmallDiagonal = 30.0;
// Room around the plate and between parts of an automatic layout, in mm.
constexpr float kLayoutMargin = 4.0f;
constexpr float kLayoutSpacing = 4.0f;

// The smallest of the ratios, ignoring NaN; infinity when none is a number.
float smallestRatio(std::initializer_list<float> ratios) {
    // A NaN fails the comparison and is skipped, so 0/0 for a missing extent cannot spoil the
    // other ratios. If infinity is left over, usableFactor() turns it down later.
    float smallest = std::numeric_limits<float>::infinity();
    for (float ratio : ratios) {
        if (ratio < smallest) smallest = ratio;
    }
    return smallest;
}

// The uniform factor that fits the box into the volume with the margins.
float fillFactor(const Vantrell::BoundingBox& box, const Vantrell::BoundingBox& volume) {
    // The tightest axis decides. With a 200 x 150 x 150 volume and a 50 x 20 x 29 box the ratios
    // are 190/50 = 3.8, 140/20 = 7 and 145/29 = 5, so the factor is 3.8. A box flat along one axis
    // gives infinity there and is fitted by the other two.
    return smallestRatio({float((volume.width() - kFillMarginXY) / box.width()),
                          float((volume.depth() - kFillMarginXY) / box.depth()),
                          float((volume.height() - kFillMarginZ) / box.height())});
}

// Turns down the infinity left by a zero extent and the negative ratio of a volume smaller than
// its margin.
bool usableFactor(float factor) { return std::isfinite(factor) && factor > 0.0f; }

}  // namespace

// History

void Scene::startOperation(QString information) {
    // The record has to be made before the edit touches the tree, since it is what undo() and
    // cancelOperation() go back to. The redo list stays as it is until finishOperation(), so a
    // cancelled edit does not cost the user the redo steps.
    d->undoRecords.push_back(std::make_unique<UndoRecord>(d->partsRoot, information));
    // One flag serves every operation, so a nested start overwrites the value of the outer one.
    d->wasDualExtrusion = isDualExtrusion();
}

void Scene::finishOperation() {
    // A new edit branches off from the states held for redo, so they no longer follow from the
    // current tree.
    d->redoRecords.clear();
    // Signals the change from single to dual extrusion only; an edit in a scene that was already
    // dual stays silent.
    if (!d->wasDualExtrusion && isDualExtrusion()) emit becameDualExtrusion();
}

// Drops the edit begun by the latest startOperation(): its record is used up without a redo
// counterpart, and updated() is not emitted here.
void Scene::cancelOperation() {
    if (d->dragInProgress || d->undoRecords.empty()) return;
    // The record is moved out before the pop, which would otherwise destroy it before restore()
    // reads it.
    const std::unique_ptr<UndoRecord> record = std::move(d->undoRecords.back());
    d->undoRecords.pop_back();
    d->restore(*record);
    // restore() destroys the tree the old selection pointed into, so the selection has to be
    // renewed before anything uses it.
    updateSelection();
}

void Scene::undo() {
    if (d->dragInProgress || d->undoRecords.empty()) return;
    const std::unique_ptr<UndoRecord> record = std::move(d->undoRecords.back());
    d->undoRecords.pop_back();
    // The current tree is recorded under the same name before restore() replaces it. With undo
    // entries A, B one undo leaves A there and puts B on the redo list; redo() then moves B back.
    d->redoRecords.push_back(std::make_unique<UndoRecord>(d->partsRoot, record->name));
    d->restore(*record);
    updateSelection();
    emit updated();
}

void Scene::redo() {
    if (d->dragInProgress || d->redoRecords.empty()) return;
    const std::unique_ptr<UndoRecord> record = std::move(d->redoRecords.back());
    d->redoRecords.pop_back();
    // Pushed straight onto the undo list, not through startOperation() and finishOperation(),
    // because the latter would clear the redo steps that remain.
    d->undoRecords.push_back(std::make_unique<UndoRecord>(d->partsRoot, record->name));
    d->restore(*record);
    updateSelection();
    emit updated();
}

void Scene::clearActionHistory() {
    d->undoRecords.clear();
    d->redoRecords.clear();
}

// Names run from the oldest to the newest, so the last one is what undo() takes next; redoNames()
// likewise ends with the next redo.
QStringList Scene::undoNames() const {
    QStringList names;
    for (const auto& record : d->undoRecords) names.append(record->name);
    return names;
}

QStringList Scene::redoNames() const {
    QStringList names;
    for (const auto& record : d->redoRecords) names.append(record->name);
    return names;
}

// Edits

void Scene::deleteSelection() {
    if (d->dragInProgress) return;
    const SceneSelection selected(this);
    // Leaves before startOperation(), so deleting nothing adds no history entry and keeps the redo
    // list.
    if (selected.isEmpty()) return;
    startOperation(QStringLiteral("Deleting selected objects"));
    for (SceneNode* node : selected.nodes()) {
        // The hover pointer is dropped while the node still hangs in the parts tree, so it cannot
        // stay on a part that has left the scene.
        d->forgetHoveredIn(node);
        // removeDescendant() hands over ownership without deleting, so the subtree goes to the
        // detached list at once.
        if (d->partsRoot->removeDescendant(node)) d->detached.append(node);
    }
    // The old value still names the removed nodes; collecting again from the parts root gives a
    // selection without them.
    d->selection = SceneSelection(this);
    emit selectionChanged();
    emit updated();
    finishOperation();
}

void Scene::moveSelectionTo(QVector3D position) {
    // The entry is recorded before the selection judges the move, so a move it ignores still
    // leaves an entry and clears redo. The same holds for the other wrappers of this shape.
    startOperation(QStringLiteral("Set object position"));
    SceneSelection(this).moveTo(position);
    finishOperation();
}

void Scene::moveSelectionBy(QVector3D offset) {
    startOperation(QStringLiteral("Move object"));
    SceneSelection(this).moveBy(offset);
    finishOperation();
}

void Scene::translate(SceneNode* node, QVector3D offset) {
    startOperation(QStringLiteral("Move object"));
    translateNoUndo(node, offset);
    finishOperation();
}

void Scene::translateNoUndo(SceneNode* node, QVector3D offset) {
    // A null node or an offset that is not finite is ignored, which keeps NaN out of the
    // transform. Callers that want history go through translate().
    if (node && isFinite(offset)) node->transform().translation += Vantrell::qvecToEigen(offset);
}

void Scene::centerSelection() {
    startOperation(QStringLiteral("Center object"));
    SceneSelection selected(this);
    // Half the height as the centre's z puts the bottom of the loose box at 0: a selection 20 mm
    // high is centred at z = 10 and spans 0 to 20.
    selected.moveTo(QVector3D(0, 0, float(selected.bounds().height() * 0.5)));
    finishOperation();
}

void Scene::moveSelectionToPlatformZ() {
    startOperation(QStringLiteral("Put object on platform"));
    SceneSelection selected(this);
    // The tight box is needed here: the loose box of a turned part can reach below its lowest
    // vertex, and the part would then be left floating. A lowest vertex at z = 3 gives a move of
    // -3.
    const Vantrell::BoundingBox box = selected.minimalBounds();
    if (!box.isEmpty()) selected.moveBy(QVector3D(0, 0, -box.min().z()));
    finishOperation();
}

void Scene::resetSelectionPosition() {
    startOperation(QStringLiteral("reset position"));
    SceneSelection(this).resetPosition();
    finishOperation();
}

void Scene::rotateSelectionBy(QVector3D degrees) {
    startOperation(QStringLiteral("Rotate object"));
    SceneSelection(this).rotateBy(degrees);
    finishOperation();
}

void Scene::laySelectionFlat() {
    startOperation(QStringLiteral("Lay object flat on platform"));
    SceneSelection(this).layFlat();
    finishOperation();
}

void Scene::resetSelectionRotation() {
    startOperation(QStringLiteral("reset rotation"));
    SceneSelection(this).resetRotation();
    finishOperation();
}

void Scene::setSelectionDimensions(QVector3D size, bool fromBottom) {
    startOperation(QStringLiteral("Set object size"));
    SceneSelection(this).setDimensions(size, fromBottom);
    finishOperation();
}

void Scene::scaleSelection(QVector3D factors, bool fromBottom) {
    startOperation(QStringLiteral("Scale object"));
    SceneSelection(this).scale(factors, fromBottom);
    finishOperation();
}

void Scene::makeSelectionBig() {
    // centerSelection() and moveSelectionToPlatformZ() open operations of their own, so one call
    // adds three undo entries, and undo() steps back through them one by one.
    startOperation(QStringLiteral("Pellor it!"));
    const Vantrell::BoundingBox box = SceneSelection(this).bounds();
    const float s = fillFactor(box, d->buildVolume());
    // A flat selection, an empty one or a volume smaller than the margins
    // gives no usable factor: the parts keep their size.
    if (usableFactor(s) && !box.isEmpty()) {
        SceneSelection(this).scaleAbout(QVector3D(s, s, s), box.bottomCenter());
    }
    // Centring comes after scaling because it reads the new height, and the platform step comes
    // last because it corrects z by the tight box.
    centerSelection();
    moveSelectionToPlatformZ();
    finishOperation();
}

void Scene::makeBig(SceneNode* node) {
    startOperation(QStringLiteral("Pellor it!"));
    // A null node gets an empty box and so takes the same path as a node without geometry: nothing
    // moves and updated() is not emitted.
    const Vantrell::BoundingBox box = node ? node->localBounds() : Vantrell::BoundingBox();
    if (!box.isEmpty()) {
        const float s = fillFactor(box, d->buildVolume());
        const QVector3D center = node->center();
        if (usableFactor(s)) {
            // The pivot lies on the box's floor, so the floor height read beforehand still holds
            // after scaling and can be subtracted below to bring the base to z = 0.
            Vantrell::adjustScale(&node->transform(), QVector3D(s, s, s), box.bottomCenter());
        }
        node->transform().translation +=
            Vantrell::qvecToEigen(QVector3D(-center.x(), -center.y(), -box.min().z()));
        emit updated();
    }
    finishOperation();
}

void Scene::makeSelectionSmall() {
    startOperation(QStringLiteral("Vistrel it!"));
    const Vantrell::BoundingBox box = SceneSelection(this).bounds();
    const double diagonal = box.isEmpty() ? 0.0 : double((box.max() - box.min()).length());
    // A 20 x 40 x 40 box has a diagonal of 60, which gives 0.5. An empty selection divides by 0,
    // and the resulting infinity is turned down by usableFactor().
    const float s = float(kSmallDiagonal / diagonal);
    // A nested operation with its own entry; together with the outer one and the platform step the
    // call records three.
    startOperation(QStringLiteral("Scale object"));
    if (usableFactor(s)) SceneSelection(this).scale(QVector3D(s, s, s), true);
    finishOperation();
    moveSelectionToPlatformZ();
    finishOperation();
}

void Scene::resetSelectionScale() {
    startOperation(QStringLiteral("reset scale"));
    SceneSelection(this).resetScale();
    finishOperation();
}

void Scene::setSelectionToolheads(Toolhead toolhead) {
    startOperation(QStringLiteral("set toolhead"));
    SceneSelection(this).setToolheads(toolhead);
    finishOperation();
    // setToolheads() does not notify the scene, so the signal has to come from here.
    emit selectionContentsEdited();
}

void Scene::setAllToRightExtruder() {
    startOperation(tr("Set all objects to right extruder"));
    // Reaches the direct children of the parts root, selected or not; nodes deeper down keep their
    // toolhead.
    for (SceneNode* node : d->partsRoot->children()) node->setToolhead(RIGHT_TOOLHEAD);
    finishOperation();
    emit updated();
}

// Automatic layout

void Scene::layoutPass(const QList<SceneNode*>& nodes, float width, float depth, float spacing) {
    // The two vectors run parallel to the node list, and results are matched by index, so each
    // node needs an entry even when its box is empty.
    std::vector<Vantrell::BoundingBox> footprints;
    std::vector<LibZaziv::PackingBox> boxes;
    footprints.reserve(std::size_t(nodes.size()));
    boxes.reserve(std::size_t(nodes.size()));
    for (SceneNode* node : nodes) {
        const Vantrell::BoundingBox footprint = node->minimalBounds();
        footprints.push_back(footprint);
        boxes.push_back(LibZaziv::PackingBox{0.0f, 0.0f, float(footprint.width()),
                                             float(footprint.depth()), false});
    }
    LibZaziv::autoLayout2D(&boxes, width, depth, spacing);

    const QQuaternion quarterTurn = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    for (int j = 0; j < nodes.size(); ++j) {
        const Vantrell::BoundingBox& footprint = footprints[std::size_t(j)];
        // A node without geometry has no corner to place; it is skipped only now so that the
        // indices stay aligned.
        if (footprint.isEmpty()) continue;
        const LibZaziv::PackingBox& box = boxes[std::size_t(j)];
        SceneNode* node = nodes[j];
        if (box.rotated) {
            Vantrell::adjustRotation(&node->transform(), quarterTurn, node->localBounds().center());
        }
        // Shifts by the distance from the measured corner to the packed one, plus half the
        // spacing. For an unturned part with box.x = 50, a left edge at 10 and spacing 4 the shift
        // is 42, which puts the edge at 52.
        node->transform().translation.x() += box.x - footprint.min().x() + spacing / 2;
        node->transform().translation.y() += box.y - footprint.min().y() + spacing / 2;
    }
}

void Scene::autoLayout() {
    const QList<SceneNode*> nodes = meshLeaves();
    startOperation(QStringLiteral("Auto-layout"));
    const Vantrell::BoundingBox volume = d->buildVolume();
    const float width = float(volume.width()) - kLayoutMargin;
    const float depth = float(volume.depth()) - kLayoutMargin;
    layoutPass(nodes, width, depth, kLayoutSpacing);
    // The second pass measures the footprints afresh, so parts turned by the first are packed by
    // the outline they now have.
    layoutPass(nodes, width, depth, kLayoutSpacing);

    const Vantrell::BoundingBox group = boundsOf(nodes);
    if (!group.isEmpty()) {
        // The packed group is moved as a whole, which keeps the gaps between parts. Clearing z
        // leaves each part at its height on the plate.
        QVector3D offset = volume.center() - group.center();
        offset.setZ(0);
        for (SceneNode* node : nodes)
            node->transform().translation += Vantrell::qvecToEigen(offset);
    }
    finishOperation();
    emit selectionContentsEdited();
    emit updated();
}
