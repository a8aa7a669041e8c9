/*
 * Chains three asynchronous stages for one laser: the camera's release, a capture with the laser
 * on, and the calibration call. Each stage starts on the success signal of the one before.
 * calibrate() stores both picture paths in the shared private object and sets off the first stage,
 * and the later stages read the paths from there. A failure reported by the service or a call that
 * throws ends the chain with failed().
 */
#include "scan/calibrate_laser_flow.h"

#include "scan/camera_release.h"
#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <exception>
#include <vector>

namespace Scan {

class CalibrateLaserFlow::Private : public QObject {
public:
    Private(brindlex::velmarine::Laser laser, Context& context, CalibrateLaserFlow& owner)
        : laser(laser),
          context(context),
          owner(owner),
          release(context.velmarineSelection().camera()) {
        connect(&release, &CameraRelease::released, this, &Private::invokeCaptureImage);
        connect(&capture, &brindlex::methods::qt::CaptureImage::finished, this,
                &Private::invokeCalibrateLaser);
        // Failures are forwarded signal to signal, so a failed capture never starts the
        // calibration.
        connect(&capture, &brindlex::methods::qt::CaptureImage::failed, &owner,
                &CalibrateLaserFlow::failed);
        connect(&calibration, &brindlex::methods::qt::CalibrateLaser::finished, &owner,
                &CalibrateLaserFlow::finished);
        connect(&calibration, &brindlex::methods::qt::CalibrateLaser::failed, &owner,
                &CalibrateLaserFlow::failed);
    }

    void invokeCaptureImage() {
        try {
            capture.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                           brindlex::Exposure(0), laser, brindlex::OutputPath(laserImagePath));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            // A call that throws is reported like a failure from the service, so the user of the
            // flow has one signal to handle.
            emit owner.failed();
        }
    }

    void invokeCalibrateLaser() {
        try {
            // The call takes lists of pictures; here each list holds one, the picture without
            // laser light first.
            calibration.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                               std::vector<std::string>{noLasersImagePath},
                               std::vector<std::string>{laserImagePath}, laser);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            emit owner.failed();
        }
    }

    const brindlex::velmarine::Laser laser;
    Context& context;
    CalibrateLaserFlow& owner;
    // Both paths belong to the run in progress, so a run has to end before calibrate() is called
    // again.
    std::string noLasersImagePath;
    std::string laserImagePath;
    CameraRelease release;
    brindlex::methods::qt::CaptureImage capture;
    brindlex::methods::qt::CalibrateLaser calibration;
};

CalibrateLaserFlow::CalibrateLaserFlow(brindlex::velmarine::Laser laser, Context& context)
    : d(std::make_unique<Private>(laser, context, *this)) {}

CalibrateLaserFlow::~CalibrateLaserFlow() = default;

void CalibrateLaserFlow::calibrate(const std::string& noLasersImagePath, const QDir& folder) {
    const std::string name = brindlex::velmarine::to_string(d->laser);
    BRINDLEX_LOG_INFO << "Starting " << name << " calibration" << std::endl;
    d->noLasersImagePath = noLasersImagePath;
    // The file is named after the laser, so flows for different lasers can share a folder.
    d->laserImagePath =
        folder.absoluteFilePath(QString::fromStdString(name) + QStringLiteral(".png"))
            .toUtf8()
            .toStdString();
    // Comes last, as the stages it sets off read the paths set above.
    d->release.release();
}

}  // namespace Scan
