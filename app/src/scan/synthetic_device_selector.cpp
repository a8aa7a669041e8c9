/*
 * The list of devices is fetched anew on each call, while the choice is kept as both an index and
 * a name. The state file's path is derived from the stored name, so later changes to the list do
 * not redirect a choice already made.
 */
#include "scan/synthetic_device_selector.h"

#include "scan/camera_devices.h"

#include <simscanner/scene_state.h>

namespace Scan {

SyntheticDeviceSelector::SyntheticDeviceSelector(QObject* parent)
    : QVideoDeviceSelectorControl(parent) {}

int SyntheticDeviceSelector::deviceCount() const {
    return CameraDevices::syntheticDevices().size();
}

QString SyntheticDeviceSelector::deviceName(int index) const {
    // An index out of range yields an empty name, because value() falls back to a default.
    return QString::fromUtf8(CameraDevices::syntheticDevices().value(index));
}

QString SyntheticDeviceSelector::deviceDescription(int index) const {
    if (index < 0 || index >= deviceCount()) return {};
    return QStringLiteral("Simulated scanner camera");
}

int SyntheticDeviceSelector::defaultDevice() const { return deviceCount() > 0 ? 0 : -1; }

int SyntheticDeviceSelector::selectedDevice() const { return selected_; }

void SyntheticDeviceSelector::setSelectedDevice(int index) {
    // Choosing the current device again, or one out of range, changes nothing and sends no signal.
    if (index < 0 || index >= deviceCount() || index == selected_) return;
    selected_ = index;
    selectedName_ = deviceName(index);
    emit selectedDeviceChanged(index);
    emit selectedDeviceChanged(selectedName_);
}

QString SyntheticDeviceSelector::statePath() const {
    // Cuts the prefix off the front: with a prefix of 5 and a name of 12, the last 7 remain.
    const QByteArray name = selectedName_.toUtf8().mid(CameraDevices::monikerPrefix().size());
    return QString::fromStdString(simscanner::syntheticStatePath(name.toStdString()));
}

}  // namespace Scan
