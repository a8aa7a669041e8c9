/*
 * Applies edits to the selected nodes of a scene as a group. Construction walks the parts tree,
 * gathers the nodes and saves their transforms; the edits then write to the live nodes and tell
 * the scene through update(). Group turns and scalings share one pivot, taken before the first
 * node changes. rotate() starts from the saved transforms, while the other edits build on the
 * current ones.
 */
#include "model/scene_selection.h"

#include "model/scene_node.h"
#include "model/finite.h"
#include "model/scene.h"

#include <viewkit/geometry.h>

using suite::isFinite;

namespace {

// Registering by name lets Qt carry the type through queued signals; it happens once, during
// static initialisation.
const int kSceneSelectionMetaType = qRegisterMetaType<SceneSelection>("SceneSelection");

// Positive, finite factors only: anything else would flatten a part for
// good or put a NaN into its transform.
bool usableFactors(const QVector3D& factors) {
    return isFinite(factors) && factors.x() > 0.0f && factors.y() > 0.0f && factors.z() > 0.0f;
}

bool allOne(const QVector3D& factors) {
    return factors.x() == 1.0f && factors.y() == 1.0f && factors.z() == 1.0f;
}

// size / extent, or 1 along an axis without extent.
float dimensionFactor(double size, double extent) {
    // Avoids dividing by zero for a flat selection. Otherwise a size of 30 over an extent of 20
    // gives 1.5.
    if (extent == 0.0) return 1.0f;
    return float(size / extent);
}

}  // namespace

SceneSelection::SceneSelection(Scene* scene) : scene_(scene) {
    (void)kSceneSelectionMetaType;
    if (scene_) collectSelected(scene_->partsRoot());
    saveTransforms();
}

void SceneSelection::collectSelected(SceneNode* node) {
    if (!node) return;
    // The walk stops at a selected node. Its children usually carry the flag as well, and
    // collecting them too would apply each edit to them twice.
    if (node->isSelected()) {
        nodeSet_.insert(node);
        return;
    }
    for (SceneNode* child : node->children()) collectSelected(child);
}

void SceneSelection::update() {
    if (scene_) scene_->updateScene();
}

Vantrell::BoundingBox SceneSelection::bounds() const {
    Vantrell::BoundingBox box;
    for (SceneNode* node : nodeSet_) box += node->localBounds();
    return box;
}

Vantrell::BoundingBox SceneSelection::minimalBounds() const {
    Vantrell::BoundingBox box;
    for (SceneNode* node : nodeSet_) box += node->minimalBounds();
    return box;
}

QVector3D SceneSelection::center() const { return bounds().center(); }

void SceneSelection::saveTransforms() {
    for (SceneNode* node : nodeSet_) savedTransforms_[node] = node->transform();
}

void SceneSelection::restoreTransforms() {
    for (SceneNode* node : nodeSet_) {
        node->setTransform(savedTransforms_.value(node, LibZaziv::Transform()));
    }
}

void SceneSelection::moveBy(QVector3D v) {
    if (v.lengthSquared() == 0.0f || !isFinite(v)) return;
    for (SceneNode* node : nodeSet_) node->transform().translation += Vantrell::qvecToEigen(v);
    update();
}

// Becomes a relative move, so the parts keep their distances, and moveBy() also screens out a
// target that is not finite.
void SceneSelection::moveTo(QVector3D p) { moveBy(p - center()); }

void SceneSelection::rotateBy(QVector3D degrees) {
    if (!isFinite(degrees)) return;
    QQuaternion q = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), degrees.x());
    q *= QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), degrees.y());
    q *= QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), degrees.z());
    // Read once before the loop: each turned node changes the common box, and a pivot read again
    // would pull the parts apart.
    const QVector3D pivot = center();
    for (SceneNode* node : nodeSet_) Vantrell::adjustRotation(&node->transform(), q, pivot);
    update();
}

void SceneSelection::rotate(QQuaternion q) {
    if (!isFinite(q)) return;
    // Makes q a total turn since the last save, not a step: calls with 10 and then 15 degrees
    // about one axis end at 15, not 25. The pivot is read after this so that it belongs to the
    // restored pose.
    restoreTransforms();
    const QVector3D pivot = center();
    for (SceneNode* node : nodeSet_) Vantrell::adjustRotation(&node->transform(), q, pivot);
    update();
}

void SceneSelection::scale(QVector3D factors, bool fromBottom) {
    if (allOne(factors) || !usableFactors(factors)) return;
    // Has to be read before scaling, which moves the floor because the pivot is the box centre. A
    // box from z = 0 to 10 scaled by 2 spans -5 to 15, and the correction below lifts it by 5.
    const float oldFloor = bounds().min().z();
    const QVector3D pivot = center();
    for (SceneNode* node : nodeSet_) Vantrell::adjustScale(&node->transform(), factors, pivot);
    // With no nodes the box is empty and its minimum means nothing, so the correction is skipped.
    if (fromBottom && !nodeSet_.isEmpty()) moveBy(QVector3D(0, 0, oldFloor - bounds().min().z()));
    update();
}

void SceneSelection::scaleAbout(QVector3D factors, QVector3D pivot) {
    if (allOne(factors) || !usableFactors(factors) || !isFinite(pivot)) return;
    for (SceneNode* node : nodeSet_) Vantrell::adjustScale(&node->transform(), factors, pivot);
    update();
}

void SceneSelection::setDimensions(QVector3D size, bool fromBottom) {
    const Vantrell::BoundingBox box = bounds();
    // A size of 0 along an axis with extent gives the factor 0, and scale() then refuses the whole
    // change, not just that axis.
    const QVector3D factors(dimensionFactor(size.x(), box.width()),
                            dimensionFactor(size.y(), box.depth()),
                            dimensionFactor(size.z(), box.height()));
    scale(factors, fromBottom);
    update();
}

void SceneSelection::resetPosition() {
    for (SceneNode* node : nodeSet_) node->transform().translation.setZero();
    update();
}

void SceneSelection::resetRotation() {
    for (SceneNode* node : nodeSet_) {
        // The conjugate of a unit quaternion is its inverse, so applying it cancels the rotation.
        // Turning about the node's own centre keeps the part where it stands.
        const QQuaternion back = Vantrell::qquatFromEigen(node->transform().rotation).conjugated();
        Vantrell::adjustRotation(&node->transform(), back, node->center());
    }
    update();
}

void SceneSelection::resetScale() {
    // The translation is left alone, so a part whose geometry lies away from its origin also
    // shifts when its scale returns to 1.
    for (SceneNode* node : nodeSet_) node->transform().scale.setOnes();
    update();
}

void SceneSelection::layFlat() {
    for (SceneNode* node : nodeSet_) node->layFlat();
    update();
}

void SceneSelection::setToolheads(Toolhead toolhead) {
    for (SceneNode* node : nodeSet_) node->setToolhead(toolhead);
}
