/*
 * An axis-aligned box kept as a lowest and a highest corner that grows as points are added. A
 * default box is empty: its corners are inverted, with the largest float as minimum and its
 * negative as maximum, so the first point replaces both without a special case. The operators and
 * transform all grow a box through addPoint. The other methods read the corners and keep the huge
 * values of the empty state out of their results.
 */
#include "viewkit/bounding_box.h"

#include <cfloat>

namespace Vantrell {
namespace {

const QVector3D kEmptyMin(FLT_MAX, FLT_MAX, FLT_MAX);
const QVector3D kEmptyMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);

// Lets the box travel through queued and string-based signal connections.
const int kBoundingBoxMetaType = qRegisterMetaType<BoundingBox>("Vantrell::BoundingBox");

// A negative difference counts as 0. An empty box would otherwise measure minus infinity.
double extent(float lo, float hi) {
    const float e = hi - lo;
    return e < 0.0f ? 0.0 : double(e);
}

}  // namespace

BoundingBox::BoundingBox() : m_min(kEmptyMin), m_max(kEmptyMax) { (void)kBoundingBoxMetaType; }

BoundingBox::BoundingBox(QVector3D a, QVector3D b) : m_min(0, 0, 0), m_max(0, 0, 0) {
    addPoint(a);
    addPoint(b);
}

bool BoundingBox::operator==(const BoundingBox& other) const {
    return m_min.x() == other.m_min.x() && m_min.y() == other.m_min.y() &&
           m_min.z() == other.m_min.z() && m_max.x() == other.m_max.x() &&
           m_max.y() == other.m_max.y() && m_max.z() == other.m_max.z();
}

bool BoundingBox::operator!=(const BoundingBox& other) const { return !(*this == other); }

BoundingBox& BoundingBox::operator+=(const BoundingBox& other) {
    // Adding the corners of an empty box would stretch this one over the whole float range.
    if (!other.isEmpty()) {
        addPoint(other.m_min);
        addPoint(other.m_max);
    }
    return *this;
}

BoundingBox& BoundingBox::operator+=(const QVector3D& p) {
    addPoint(p);
    return *this;
}

void BoundingBox::addPoint(QVector3D p) {
    // Written as comparisons that fail for NaN, so a NaN coordinate leaves
    // its axis unchanged instead of poisoning the box.
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i]) m_min[i] = p[i];
        // Not an else branch: the first point of an empty box must set both ends, so 5 gives
        // minimum 5 and maximum 5.
        if (p[i] > m_max[i]) m_max[i] = p[i];
    }
}

double BoundingBox::width() const { return extent(m_min.x(), m_max.x()); }
double BoundingBox::depth() const { return extent(m_min.y(), m_max.y()); }
double BoundingBox::height() const { return extent(m_min.z(), m_max.z()); }

QVector3D BoundingBox::center() const {
    if (isEmpty()) return QVector3D(0, 0, 0);
    return QVector3D((m_min.x() + m_max.x()) * 0.5f, (m_min.y() + m_max.y()) * 0.5f,
                     (m_min.z() + m_max.z()) * 0.5f);
}

QVector3D BoundingBox::bottomCenter() const {
    // Without this the z would be the huge minimum of the empty state.
    if (isEmpty()) return QVector3D(0, 0, 0);
    QVector3D c = center();
    c.setZ(m_min.z());
    return c;
}

// Only the exact starting corners count as empty; a flat box or a single point does not.
bool BoundingBox::isEmpty() const {
    return m_min.x() == kEmptyMin.x() && m_min.y() == kEmptyMin.y() && m_min.z() == kEmptyMin.z() &&
           m_max.x() == kEmptyMax.x() && m_max.y() == kEmptyMax.y() && m_max.z() == kEmptyMax.z();
}

bool BoundingBox::contains(const BoundingBox& other) const {
    for (int i = 0; i < 3; ++i) {
        // Shared faces count as inside. The negated form makes a NaN corner fail the test.
        if (!(other.m_min[i] >= m_min[i]) || !(m_max[i] >= other.m_max[i])) return false;
    }
    return true;
}

BoundingBox BoundingBox::transform(const QMatrix4x4& m) const {
    if (isEmpty()) return *this;
    BoundingBox result;
    // A rotation can make any corner the extreme one, so all eight are mapped. The bits of corner
    // pick the ends: 5 is highest x, lowest y, highest z.
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D p((corner & 1) ? m_max.x() : m_min.x(),
                          (corner & 2) ? m_max.y() : m_min.y(),
                          (corner & 4) ? m_max.z() : m_min.z());
        result.addPoint(m.map(p));
    }
    return result;
}

}  // namespace Vantrell
