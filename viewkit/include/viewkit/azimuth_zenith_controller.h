#pragma once

#include <QVector3D>
#include <memory>

#include "viewkit/input_controller.h"

namespace Vantrell {

class ViewModel;

// Orbits the scene in front of the fixed camera: the azimuth turns it about
// the vertical axis, the zenith tilts it towards or away from the camera, the
// translation pans it in the view plane and the zoom narrows the view.
// Navigation buttons animate over half a second; drags and the wheel act at
// once.
class AzimuthZenithController : public InputController {
    Q_OBJECT
    Q_PROPERTY(float azimuth READ azimuth WRITE setAzimuth)
    Q_PROPERTY(float zenith READ zenith WRITE setZenith)
    Q_PROPERTY(float zoom READ zoom WRITE setZoom)
    Q_PROPERTY(QVector3D translation READ translation WRITE setTranslation)
public:
    AzimuthZenithController(ViewModel* viewModel, QObject* parent = nullptr);
    ~AzimuthZenithController() override;

    // Degrees in [0, 360).
    float azimuth() const;
    // Degrees in [-90, 90]; -90 looks straight down on the plate.
    float zenith() const;
    float zoom() const;
    QVector3D translation() const;

    void setAzimuth(float a);
    void setZenith(float z);
    void setZoom(float z);
    void setTranslation(const QVector3D& t);

    // The home position of navHome and the pan resets.
    void setDefaultAzimuth(float a);
    void setDefaultZenith(float z);
    void setDefaultZoom(float z);
    void setDefaultTranslation(const QVector3D& t);

    // Where the running or last animation of each value ends.
    float targetAzimuth() const;
    float targetZenith() const;
    float targetZoom() const;
    QVector3D targetTranslation() const;

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

public slots:
    void navUp();
    void navDown();
    void navLeft();
    void navRight();
    void navIn();
    void navOut();
    void navHome();
    void navTop();
    void navSide();
    void navFront();
    // Ends every running animation at its target at once.
    void completeAnimation();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
