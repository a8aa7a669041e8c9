/*
 * Each frame is passed to the current surface, which is started on demand rather than when it is
 * set. With no surface, frames are dropped.
 */
#include "scan/synthetic_video_output.h"

#include <QAbstractVideoSurface>
#include <QVideoSurfaceFormat>

namespace Scan {

SyntheticVideoOutput::SyntheticVideoOutput(QObject* parent) : QVideoRendererControl(parent) {}

SyntheticVideoOutput::~SyntheticVideoOutput() { stop(); }

QAbstractVideoSurface* SyntheticVideoOutput::surface() const { return surface_; }

void SyntheticVideoOutput::setSurface(QAbstractVideoSurface* surface) {
    // Stops the old surface while it is still known here; the new one starts with the next frame.
    stop();
    surface_ = surface;
}

void SyntheticVideoOutput::present(const QVideoFrame& frame) {
    if (surface_ == nullptr) return;
    const QVideoSurfaceFormat& current = surface_->surfaceFormat();
    if (!surface_->isActive() || current.frameSize() != frame.size() ||
        current.pixelFormat() != frame.pixelFormat()) {
        if (surface_->isActive()) surface_->stop();
        // If the surface refuses the format this frame is lost, and the next one tries again.
        if (!surface_->start(QVideoSurfaceFormat(frame.size(), frame.pixelFormat()))) return;
    }
    surface_->present(frame);
}

void SyntheticVideoOutput::stop() {
    if (surface_ != nullptr && surface_->isActive()) surface_->stop();
}

}  // namespace Scan
