#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

#include "viewkit/bounding_box.h"

namespace LibZaziv {
struct Transform;
}

// Conversions between the Eigen geometry of the thing-file library and the Qt
// types of the views, and the edits of a placement about a fixed world point.
namespace Vantrell {

Eigen::Vector3f qvecToEigen(const QVector3D& v);
QVector3D qvecFromEigen(const Eigen::Vector3f& v);

// Qt keeps the scalar first, Eigen last; these move it across.
Eigen::Quaternionf qquatToEigen(const QQuaternion& q);
QQuaternion qquatFromEigen(const Eigen::Quaternionf& q);

QMatrix4x4 qmat4FromEigen(const Eigen::Matrix4f& m);

// An Eigen box with its minimum above its maximum on any axis is empty.
BoundingBox bbFromEigen(const Eigen::AlignedBox3f& box);

// Turns the placement by q (after its own rotation) so that the world point
// pivot stays where it is.
void adjustRotation(LibZaziv::Transform* t, const QQuaternion& q, const QVector3D& pivot);

// Scales the placement per axis so that the world point pivot stays where it is.
void adjustScale(LibZaziv::Transform* t, const QVector3D& factors, const QVector3D& pivot);

}  // namespace Vantrell
