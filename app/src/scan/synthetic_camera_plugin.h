#pragma once

#include <QMediaServiceProviderPlugin>

namespace Scan {

// Qt Multimedia's camera back end for the simulated scanner's camera: a
// QCamera made on a synthetic device name (CameraDevices) gets a
// SyntheticCameraService, whose frames the program draws from the scene the
// service keeps in the device's state file. Linked into the program (see
// camera.cpp); every other device name goes to the platform's back ends.
class SyntheticCameraPlugin : public QMediaServiceProviderPlugin,
                              public QMediaServiceSupportedDevicesInterface {
    Q_OBJECT
    Q_INTERFACES(QMediaServiceSupportedDevicesInterface)
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.mediaserviceproviderfactory/5.0" FILE
                          "synthetic_camera_plugin.json")
public:
    QMediaService* create(const QString& key) override;
    void release(QMediaService* service) override;

    // The synthetic devices announced so far.
    QList<QByteArray> devices(const QByteArray& service) const override;
    QString deviceDescription(const QByteArray& service, const QByteArray& device) override;
};

}  // namespace Scan
