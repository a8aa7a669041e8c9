#pragma once

#include <zaziv/transform.h>

#include <QQuaternion>
#include <QVector3D>

#include <cmath>

namespace suite {

// Whether every number of a value is finite; edits that would put a NaN or
// an infinity into a transform are refused with these.
inline bool isFinite(const QVector3D& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

inline bool isFinite(const QQuaternion& q) {
    return std::isfinite(q.scalar()) && isFinite(q.vector());
}

inline bool isFinite(const LibZaziv::Transform& t) {
    return t.translation.allFinite() && t.rotation.coeffs().allFinite() && t.scale.allFinite();
}

}  // namespace suite
