#pragma once

#include <QMatrix4x4>
#include <QObject>
#include <QPointF>
#include <QQuaternion>
#include <QRect>
#include <QVector3D>
#include <memory>

namespace Vantrell {

// The camera of a 3D view. The eye stays at (0, 300, 0) looking at the
// origin with z up; the scene is turned, moved and scaled in front of it by
// the model transform. The zoom sets the field of view: a larger zoom gives
// a narrower view.
//
// Widget positions given to the "Flipped" mappings count y downwards from
// the top; the others use OpenGL's window convention (y up from the bottom).
class ViewModel : public QObject {
    Q_OBJECT
public:
    enum ProjectionMode { Perspective = 0, Orthographic = 1 };
    Q_ENUM(ProjectionMode)

    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    ProjectionMode projectionMode() const;
    double zoom() const;
    float aspect() const;
    QRect viewport() const;
    QVector3D translation() const;
    QQuaternion rotation() const;
    QVector3D scale() const;
    const QMatrix4x4& modelView() const;
    const QMatrix4x4& projection() const;

    // Sets the aspect and viewport to a widget of w x h pixels.
    void resize(int w, int h);

    const QVector3D& lookEye() const;
    const QVector3D& lookTarget() const;
    const QVector3D& lookUp() const;

    // World units per viewport height of pointer travel at this zoom.
    double zoomAdjustmentFactor() const;

    // Loads projection, camera, light and blending state into the current
    // OpenGL context and clears the frame.
    void setupView() const;

    // Window depth of a world point: 0 at the near plane, 1 at the far plane.
    double distanceFromScreen(QVector3D p) const;
    QPointF worldToScreen(QVector3D p) const;
    QPointF worldToScreenFlipped(QVector3D p) const;
    QVector3D screenToWorld(QPointF s, double depth) const;
    QVector3D screenToWorldFlipped(QPointF s, double depth) const;
    // The world point under the widget position s at the depth of p.
    QVector3D projectViewToObject(QPointF s, QVector3D p) const;
    // A widget position measured in viewport heights from the top left.
    QPointF normalizedScreenCoordinates(const QPointF& s) const;

signals:
    void updated();

public slots:
    void setProjectionMode(Vantrell::ViewModel::ProjectionMode mode);
    void orthoViewToggled();
    void setTranslation(const QVector3D& translation);
    void setRotation(const QQuaternion& rotation);
    void setScale(QVector3D scale);
    void setZoom(double zoom);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
