/*
 * The parts of one camera are wired together and handed out by interface name. The control starts
 * and stops the frame source, the selector tells it which state file to use, and frames pass from
 * the source to the video output. Leaving the active state also stops the output's surface.
 */
#include "scan/synthetic_camera_service.h"

#include "scan/synthetic_camera_control.h"
#include "scan/synthetic_device_selector.h"
#include "scan/synthetic_frame_source.h"
#include "scan/synthetic_video_output.h"

#include <cstring>

namespace Scan {

class SyntheticCameraService::Private {
public:
    explicit Private(QObject* owner)
        : frames(owner),
          devices(owner),
          output(owner),
          control(
              frames, [this] { return devices.statePath(); }, owner) {}

    // Order matters: control keeps a reference to frames and a callback into devices, so both are
    // built before it and destroyed after it.
    SyntheticFrameSource frames;
    SyntheticDeviceSelector devices;
    SyntheticVideoOutput output;
    SyntheticCameraControl control;
};

SyntheticCameraService::SyntheticCameraService()
    : QMediaService(nullptr), d(std::make_unique<Private>(this)) {
    connect(&d->frames, &SyntheticFrameSource::frameReady, &d->output,
            &SyntheticVideoOutput::present);
    // By the time this signal comes the control has already stopped the source, so a late frame is
    // dropped there and cannot start the surface again.
    connect(&d->control, &QCameraControl::stateChanged, &d->output, [this](QCamera::State s) {
        if (s != QCamera::ActiveState) d->output.stop();
    });
}

SyntheticCameraService::~SyntheticCameraService() = default;

QMediaControl* SyntheticCameraService::requestControl(const char* name) {
    if (std::strcmp(name, QCameraControl_iid) == 0) return &d->control;
    if (std::strcmp(name, QVideoDeviceSelectorControl_iid) == 0) return &d->devices;
    if (std::strcmp(name, QVideoRendererControl_iid) == 0) return &d->output;
    return nullptr;
}

void SyntheticCameraService::releaseControl(QMediaControl* control) {
    // Controls are members and are not deleted here; only the output holds something to let go,
    // the caller's surface.
    if (control == &d->output) d->output.setSurface(nullptr);
}

}  // namespace Scan
