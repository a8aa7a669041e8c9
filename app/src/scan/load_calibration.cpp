/*
 * Takes a calibration file from the user's choice to the service and reports how that ended.
 * chooseFile copies the picked file into the transfer folder and hands the copy's path to
 * invokeLoadCalibration, which starts the service method. The method's two signals lead to finish
 * or fail, and both delete the folder before they emit.
 */
#include "scan/load_calibration.h"

#include "scan/context.h"
#include "scan/program_texts.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <viewkit/transfer_directory.h>

#include <exception>

namespace Scan {

class LoadCalibration::Private {
public:
    explicit Private(Context& context) : context(context) {}

    Context& context;
    brindlex::methods::qt::LoadCalibration load;
    Vantrell::TransferDirectory transfer;
};

LoadCalibration::LoadCalibration(Context& context) : d(std::make_unique<Private>(context)) {
    connect(&d->load, &brindlex::methods::qt::LoadCalibration::finished, this,
            &LoadCalibration::finish);
    connect(&d->load, &brindlex::methods::qt::LoadCalibration::failed, this,
            &LoadCalibration::fail);
}

LoadCalibration::~LoadCalibration() = default;

void LoadCalibration::chooseFile(QWidget* parent) {
    try {
        const brindlex::FileChooserResult chosen =
            brindlex::chooseOpenPath(parent, QStringLiteral("Load Velmarine calibration"),
                                     QString(), calibrationFileFilters());
        // Nothing has been copied yet, so there is no folder to delete.
        if (chosen.canceled) {
            emit canceled();
            return;
        }
        // The folder must exist before copyFrom puts the file there.
        d->transfer.createDir();
        invokeLoadCalibration(d->transfer.copyFrom(chosen.paths.front()));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

// Catches its own exceptions, so an invoke that throws reaches fail once and not again through
// chooseFile's handler.
void LoadCalibration::invokeLoadCalibration(const QString& path) {
    try {
        d->load.invoke(d->context.jsonRpc(), d->context.velmarineSelection().machineName(),
                       brindlex::InputPath(path.toUtf8().toStdString()));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void LoadCalibration::finish() {
    BRINDLEX_LOG_INFO << "Calibration loaded successfully" << std::endl;
    d->transfer.deleteDir();
    emit finished();
}

// Reached from the service's failed signal and from both catch blocks, possibly before any folder
// was made.
void LoadCalibration::fail() {
    brindlex::displayCriticalError(QStringLiteral("Load calibration failed"),
                                   QStringLiteral("Check log for more information"), nullptr);
    d->transfer.deleteDir();
    emit failed();
}

}  // namespace Scan
