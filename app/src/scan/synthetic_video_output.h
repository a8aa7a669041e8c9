#pragma once

#include <QPointer>
#include <QVideoFrame>
#include <QVideoRendererControl>

#include <QAbstractVideoSurface>

namespace Scan {

// Hands a synthetic camera's frames to the viewfinder's video surface,
// starting the surface on the frames' format and again when it changes.
class SyntheticVideoOutput : public QVideoRendererControl {
    Q_OBJECT
public:
    explicit SyntheticVideoOutput(QObject* parent);
    ~SyntheticVideoOutput() override;

    QAbstractVideoSurface* surface() const override;
    void setSurface(QAbstractVideoSurface* surface) override;

    void present(const QVideoFrame& frame);
    // The picture stops: the surface is stopped until the next frame.
    void stop();

private:
    // A surface may go before the camera does.
    QPointer<QAbstractVideoSurface> surface_;
};

}  // namespace Scan
