/*
 * Converts vectors, quaternions, matrices and boxes between Qt and Eigen, and turns or scales a
 * placement about a pivot. Both edits go through one helper, which applies the change and then
 * corrects the translation so that the pivot stays where it was. The placement is changed in
 * place.
 */
#include "viewkit/geometry.h"

#include <zaziv/transform.h>

namespace Vantrell {
namespace {

QMatrix4x4 placementMatrix(const LibZaziv::Transform& t) {
    return qmat4FromEigen(t.asAffine3f().matrix());
}

// The pivot in the placement's own coordinates before the edit, mapped back
// through the edited placement, tells how far the pivot drifted.
template <typename Edit>
void editAboutPivot(LibZaziv::Transform* t, const QVector3D& pivot, Edit edit) {
    // Needs an invertible placement; for a singular matrix Qt returns the identity.
    const QVector3D local = placementMatrix(*t).inverted().map(pivot);
    edit(*t);
    const QVector3D moved = placementMatrix(*t).map(local);
    // If doubling the scale sends a pivot at x = 10 to 20, the translation changes by -10.
    t->translation += qvecToEigen(pivot - moved);
}

}  // namespace

Eigen::Vector3f qvecToEigen(const QVector3D& v) { return Eigen::Vector3f(v.x(), v.y(), v.z()); }

QVector3D qvecFromEigen(const Eigen::Vector3f& v) { return QVector3D(v.x(), v.y(), v.z()); }

Eigen::Quaternionf qquatToEigen(const QQuaternion& q) {
    // Eigen's constructor takes w first, although it stores x, y, z, w.
    return Eigen::Quaternionf(q.scalar(), q.x(), q.y(), q.z());
}

QQuaternion qquatFromEigen(const Eigen::Quaternionf& q) {
    return QQuaternion(q.w(), q.x(), q.y(), q.z());
}

QMatrix4x4 qmat4FromEigen(const Eigen::Matrix4f& m) {
    QMatrix4x4 result;
    for (int r = 0; r < 4; ++r) {
        // Copied by row and column, since the two libraries' raw arrays can differ in storage
        // order.
        for (int c = 0; c < 4; ++c) result(r, c) = m(r, c);
    }
    return result;
}

BoundingBox bbFromEigen(const Eigen::AlignedBox3f& box) {
    BoundingBox result;
    // The inverted corners of an empty Eigen box would otherwise become a huge real box.
    if (box.isEmpty()) return result;
    result += qvecFromEigen(box.min());
    result += qvecFromEigen(box.max());
    return result;
}

void adjustRotation(LibZaziv::Transform* t, const QQuaternion& q, const QVector3D& pivot) {
    editAboutPivot(t, pivot, [&q](LibZaziv::Transform& placement) {
        // Multiplied on the left, so the new turn acts after the existing rotation.
        placement.rotation = qquatToEigen(q) * placement.rotation;
    });
}

void adjustScale(LibZaziv::Transform* t, const QVector3D& factors, const QVector3D& pivot) {
    editAboutPivot(t, pivot, [&factors](LibZaziv::Transform& placement) {
        placement.scale = placement.scale.cwiseProduct(qvecToEigen(factors));
    });
}

}  // namespace Vantrell
