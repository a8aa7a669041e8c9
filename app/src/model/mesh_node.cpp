/*
 * Holds a shared mesh in the scene tree, reports its centre and boxes, and lays it on the plate at
 * z = 0 by its best-facing hull face. The box in minimalBounds is stored with the transform it was
 * measured for, so layFlat can turn the node and read a fresh box without resetting anything.
 */
#include "model/mesh_node.h"

#include "model/mesh_hull.h"

#include <viewkit/geometry.h>
#include <zaziv/mesh.h>

#include <QQuaternion>

#include <algorithm>
#include <cmath>

using suite::MeshHull;

namespace {

constexpr double kPi = 3.141592653589793;

// Compares exactly: the slightest difference costs a new measurement, but never leaves a stale
// box.
bool sameTransform(const LibZaziv::Transform& a, const LibZaziv::Transform& b) {
    return a.translation == b.translation && a.rotation.coeffs() == b.rotation.coeffs() &&
           a.scale == b.scale;
}

double angleBetween(const QVector3D& a, const QVector3D& b) {
    const double lengths = double(a.length()) * double(b.length());
    const double cosine = double(QVector3D::dotProduct(a, b)) / lengths;
    // Rounding can take the cosine of (anti)parallel vectors just past 1.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

}  // namespace

// The base is initialised before the members, so the name is read before the move empties the
// pointer.
MeshNode::MeshNode(std::shared_ptr<LibZaziv::Mesh> mesh, MachineSelection* machineSelection)
    : SceneNode(mesh ? QString::fromStdString(mesh->name()) : QString()),
      mesh_(std::move(mesh)),
      machineSelection_(machineSelection) {}

MeshNode::MeshNode(const MeshNode& other)
    : SceneNode(other),
      mesh_(other.mesh_),
      machineSelection_(other.machineSelection_),
      buffers_(other.buffers_),
      boundsTransform_(other.boundsTransform_),
      meshBounds_(other.meshBounds_),
      boundsValid_(other.boundsValid_) {}

// The last node holding the mesh's buffers frees them (~MeshBuffers).
MeshNode::~MeshNode() = default;

SceneNode* MeshNode::clone() const { return new MeshNode(*this); }

bool MeshNode::hasMesh() const { return true; }

// An unweighted mean: a mesh centred at x = 0 and one child centred at x = 10 give 5, whatever
// their sizes. With neither, the result is where the matrix sends the origin.
QVector3D MeshNode::center() const {
    QVector3D sum(0, 0, 0);
    int count = 0;
    for (const SceneNode* child : children()) {
        sum += child->center();
        ++count;
    }
    if (mesh_) {
        sum += Vantrell::bbFromEigen(mesh_->aabb()).center();
        ++count;
    }
    if (count > 0) sum /= float(count);
    return matrix().map(sum);
}

Vantrell::BoundingBox MeshNode::localBounds() const {
    Vantrell::BoundingBox box;
    for (const SceneNode* child : children()) box += child->localBounds();
    // An empty mesh box adds nothing: an unreadable file stays empty.
    if (mesh_) box += Vantrell::bbFromEigen(mesh_->aabb());
    return box.transform(matrix());
}

Vantrell::BoundingBox MeshNode::minimalBounds() const {
    Vantrell::BoundingBox box;
    for (const SceneNode* child : children()) box += child->minimalBounds();
    if (mesh_) {
        // The flag covers the first call, when the stored transform may equal the current one
        // though no box was measured.
        if (!boundsValid_ || !sameTransform(boundsTransform_, transform())) {
            boundsTransform_ = transform();
            meshBounds_ =
                Vantrell::bbFromEigen(mesh_->nonLocalAabb(transform().asAffine3f().matrix()));
            boundsValid_ = true;
        }
        box += meshBounds_;
    }
    return box;
}

void MeshNode::layFlat() {
    if (!mesh_) return;
    const std::shared_ptr<const MeshHull::Normals> normals = MeshHull::faceNormals(mesh_);

    // The plate's direction as the object sees it.
    const QQuaternion rotation = Vantrell::qquatFromEigen(transform().rotation);
    // Turning this one direction back spares turning each normal. For an object rotated 90 degrees
    // about x, down is (0, -1, 0).
    const QVector3D down = rotation.inverted().rotatedVector(QVector3D(0, 0, -1));

    double bestAngle = kPi;
    QVector3D bestNormal(0, 0, 1);
    for (const QVector3D& normal : *normals) {
        const double angle = angleBetween(normal, down);
        // Of equal angles the first face wins. A normal of zero length gives NaN, which fails the
        // comparison and is passed over.
        if (angle < bestAngle) {
            bestAngle = angle;
            bestNormal = normal;
        }
    }

    const QVector3D pivot = center();
    // The cross product is in the object's coordinates, so it is rotated out to match the pivot.
    // Unrotated, a normal (1, 0, 0) gives the axis (0, 1, 0), and 90 degrees about it point the
    // normal down.
    const QVector3D axis = rotation.rotatedVector(QVector3D::crossProduct(bestNormal, down));
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(axis, float(bestAngle * 180.0 / kPi));
    Vantrell::adjustRotation(&transform(), turn, pivot);

    // Must follow the turn, which changes the lowest point: a minimum of -3 raises the object by
    // 3.
    const Vantrell::BoundingBox box = minimalBounds();
    if (!box.isEmpty()) transform().translation.z() -= box.min().z();
}
