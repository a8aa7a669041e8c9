#pragma once

#include <QMatrix4x4>
#include <QMetaType>
#include <QVector3D>

namespace Vantrell {

// An axis-aligned box of two corners. The empty box has its lowest corner at
// +FLT_MAX and its highest at -FLT_MAX on every axis, so that widening it by a
// point gives exactly that point.
class BoundingBox {
public:
    // The empty box.
    BoundingBox();
    // The all-zero box widened by a and then by b: the result always holds
    // the origin, which suits build volumes placed around it.
    BoundingBox(QVector3D a, QVector3D b);

    bool operator==(const BoundingBox& other) const;
    bool operator!=(const BoundingBox& other) const;

    // Widens the box by the other box's corners; an empty box adds nothing.
    BoundingBox& operator+=(const BoundingBox& other);
    BoundingBox& operator+=(const QVector3D& p);

    const QVector3D& min() const { return m_min; }
    const QVector3D& max() const { return m_max; }
    void setMin(const QVector3D& p) { m_min = p; }
    void setMax(const QVector3D& p) { m_max = p; }

    double xmin() const { return m_min.x(); }
    double ymin() const { return m_min.y(); }
    double zmin() const { return m_min.z(); }
    double xmax() const { return m_max.x(); }
    double ymax() const { return m_max.y(); }
    double zmax() const { return m_max.z(); }

    // Extents along x, y and z; 0 for the empty box.
    double width() const;
    double depth() const;
    double height() const;

    // The centre, and the centre of the bottom face; (0, 0, 0) when empty.
    QVector3D center() const;
    QVector3D bottomCenter() const;

    bool isEmpty() const;
    // True when the other box lies inside this one, bounds included.
    bool contains(const BoundingBox& other) const;
    // The box around the eight corners mapped through m; empty stays empty.
    BoundingBox transform(const QMatrix4x4& m) const;

    // Widens the box by one point. NaN coordinates are ignored axis by axis.
    void addPoint(QVector3D p);

private:
    QVector3D m_min;
    QVector3D m_max;
};

}  // namespace Vantrell

Q_DECLARE_METATYPE(Vantrell::BoundingBox)
