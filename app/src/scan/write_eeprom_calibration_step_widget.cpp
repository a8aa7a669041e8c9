/*
 * Sends the scanner a request to store its calibration and turns the answer into the end of the
 * step. internalStart() resets the count and sends the first request; a finished signal ends the
 * step well, and a failed one leads to another request or to fail().
 */
#include "scan/write_eeprom_calibration_step_widget.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <exception>

namespace Scan {

namespace {

constexpr int kAttempts = 3;

}  // namespace

class WriteEepromCalibrationStepWidget::Private : public QObject {
public:
    Private(Context& context, WriteEepromCalibrationStepWidget& owner)
        : context(context), owner(owner) {
        using Write = brindlex::methods::qt::WriteUserCalibrationToEeprom;
        // Inside the lambda this->owner names the member, as the constructor's parameter of the
        // same name is not captured.
        connect(&write, &Write::finished, this, [this] {
            if (this->owner.isRunning()) this->owner.finish();
        });
        connect(&write, &Write::failed, this, &Private::writeFailed);
    }

    void invokeWriteCalibrationToEeprom() {
        try {
            write.invoke(context.jsonRpc(), context.velmarineSelection().machineName());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void writeFailed() {
        // An answer that arrives after the step has stopped must not restart or fail it.
        if (!owner.isRunning()) return;
        ++attempts;
        // Failures one and two send the request again; the third makes attempts 3 and fails the
        // step.
        if (attempts < kAttempts) {
            invokeWriteCalibrationToEeprom();
        } else {
            owner.fail();
        }
    }

    Context& context;
    WriteEepromCalibrationStepWidget& owner;
    brindlex::methods::qt::WriteUserCalibrationToEeprom write;
    int attempts = 0;
};

WriteEepromCalibrationStepWidget::WriteEepromCalibrationStepWidget(Context& context)
    : StepWidget(QStringLiteral("Saving Calibration"), context),
      d(std::make_unique<Private>(context, *this)) {
    setButtonVisible(false);
}

WriteEepromCalibrationStepWidget::~WriteEepromCalibrationStepWidget() = default;

void WriteEepromCalibrationStepWidget::internalStart() {
    d->attempts = 0;
    d->invokeWriteCalibrationToEeprom();
}

}  // namespace Scan
