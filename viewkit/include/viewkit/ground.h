#pragma once

#include <QObject>
#include <QVector3D>
#include <memory>

#include "viewkit/bounding_box.h"

class QGLWidget;

namespace Vantrell {

class ViewModel;

// Draws the build plate under the models of a 3D view: a translucent plate
// with a dark margin and a tab on its front edge, optional grids, the logo
// in front and the outline of the build volume. Draws with the state the
// view model's setupView leaves, in the view's current OpenGL context.
class Ground : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVector3D min READ getMin WRITE setMin)
    Q_PROPERTY(QVector3D max READ getMax WRITE setMax)
public:
    enum PlatformShape { Rectangle = 0, Circle = 1 };

    enum DrawFlags {
        NoFlags = 0x00,
        MachineBounds = 0x01,  // outline of the build volume
        CoarseGrid = 0x02,     // lines every 10 units fading out to 250 around the origin
        FineGrid = 0x04,       // lines every 2 units over the plate
        Logo = 0x08,           // the logo in front of the plate
        SmoothLines = 0x10,    // line smoothing
    };

    // The logo is read from the host program's resource ":/platform_logo.png".
    Ground(QGLWidget* glWidget, const BoundingBox& machineBox, PlatformShape shape, DrawFlags flags,
           QObject* parent = nullptr);
    ~Ground() override;

    // Takes the new build volume at once.
    void setMachineBounds(const BoundingBox& box);
    // Glides to the new build volume over half a second, from wherever the
    // corners are now.
    void animateMachineBounds(const BoundingBox& box);
    const BoundingBox& machineBounds() const;

    QVector3D getMin() const;
    QVector3D getMax() const;
    void setMin(const QVector3D& p);
    void setMax(const QVector3D& p);

    PlatformShape shape() const;
    DrawFlags flags() const;

    // Draws one frame of the plate. The view is used for the circular outline.
    void renderGL(const ViewModel& viewModel);

signals:
    void requestRedraw();

private:
    class Private;
    std::unique_ptr<Private> d;
};

Ground::DrawFlags operator|(Ground::DrawFlags a, Ground::DrawFlags b);

}  // namespace Vantrell
