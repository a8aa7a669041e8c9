#pragma once

#include <brindlex/velmarine/scan_types.h>

#include <QDir>
#include <QObject>

#include <memory>
#include <string>

namespace Scan {

class Context;

// The calibration of one laser: frees the camera, has the service capture a
// picture with the laser on ("<laser name>.png" in the folder given) and
// calibrate the laser from it and a picture without laser light. Each
// calibrate ends in exactly one of finished() or failed().
class CalibrateLaserFlow : public QObject {
    Q_OBJECT
public:
    CalibrateLaserFlow(brindlex::velmarine::Laser laser, Context& context);
    ~CalibrateLaserFlow() override;

    void calibrate(const std::string& noLasersImagePath, const QDir& folder);

signals:
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
