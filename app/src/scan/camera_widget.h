#pragma once

#include <QGraphicsView>

#include <memory>

namespace Scan {

class Camera;

// The scanner's live camera picture: a graphics view on the one scene that
// every camera widget shares, holding the camera's viewfinder turned by -90
// degrees and mirrored, fitted into the view on black. The scene goes with
// the last camera widget; the next one makes a fresh one on its own camera.
class CameraWidget : public QGraphicsView {
    Q_OBJECT
public:
    explicit CameraWidget(std::shared_ptr<Camera> camera);
    ~CameraWidget() override;

    class Private;

protected:
    // Fits the topmost item of the scene into the view, keeping its aspect
    // ratio.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Private> d;
};

}  // namespace Scan
