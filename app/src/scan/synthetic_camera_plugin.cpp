#include "scan/synthetic_camera_plugin.h"

#include "scan/camera_devices.h"
#include "scan/synthetic_camera_service.h"

namespace Scan {

QMediaService* SyntheticCameraPlugin::create(const QString& key) {
    if (key == QLatin1String(Q_MEDIASERVICE_CAMERA)) return new SyntheticCameraService;
    return nullptr;
}

void SyntheticCameraPlugin::release(QMediaService* service) { delete service; }

QList<QByteArray> SyntheticCameraPlugin::devices(const QByteArray& service) const {
    if (service != Q_MEDIASERVICE_CAMERA) return {};
    return CameraDevices::syntheticDevices();
}

QString SyntheticCameraPlugin::deviceDescription(const QByteArray& service,
                                                 const QByteArray& device) {
    if (service != Q_MEDIASERVICE_CAMERA || !CameraDevices::isSynthetic(device)) return {};
    return QStringLiteral("Simulated scanner camera");
}

}  // namespace Scan

// The plug-in's meta-object code opens the namespace Scan to the rest of its
// translation unit; compiled here rather than with every other class's, it
// cannot make a global class and its Scan namesake ambiguous there.
#include "moc_synthetic_camera_plugin.cpp"
