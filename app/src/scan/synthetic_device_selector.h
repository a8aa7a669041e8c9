#pragma once

#include <QVideoDeviceSelectorControl>

namespace Scan {

// The synthetic devices announced so far (CameraDevices), one of them
// chosen; none at first.
class SyntheticDeviceSelector : public QVideoDeviceSelectorControl {
    Q_OBJECT
public:
    explicit SyntheticDeviceSelector(QObject* parent);

    int deviceCount() const override;
    QString deviceName(int index) const override;
    QString deviceDescription(int index) const override;
    int defaultDevice() const override;
    int selectedDevice() const override;
    void setSelectedDevice(int index) override;

    // The state file of the chosen device; empty when none is chosen.
    QString statePath() const;

private:
    int selected_ = -1;
    QString selectedName_;
};

}  // namespace Scan
