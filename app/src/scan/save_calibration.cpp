/*
 * Saves the scanner's calibration in two stages. chooseFile asks for the destination and has the
 * service write into a transfer folder; when the service is done, saved copies that file to the
 * destination and removes the folder. Service failures, copy errors and exceptions caught in
 * chooseFile go to failed, which removes the folder, tells the user and signals through the owner.
 * The destination is kept between the two stages, so one save should end before the next begins.
 */
#include "scan/save_calibration.h"

#include "scan/context.h"
#include "scan/program_texts.h"
#include "scan/replace_file.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <viewkit/transfer_directory.h>

#include <QPointer>
#include <QWidget>

#include <exception>

namespace Scan {

namespace {

// The service's output and the later copy both use this name, so they must agree.
const char kTransferName[] = "calibration.yml";

}  // namespace

// A QObject, so that its connections to the save method end with it; it has no signals and emits
// those of the owner.
class SaveCalibration::Private : public QObject {
public:
    Private(Context& context, SaveCalibration& owner) : context(context), owner(owner) {
        using Save = brindlex::methods::qt::SaveCalibration;
        connect(&save, &Save::finished, this, &Private::saved);
        connect(&save, &Save::failed, this, [this] { failed(); });
    }

    void chooseFile(QWidget* parent) {
        try {
            // Kept for the error box in failed; it turns null if the widget is deleted during the
            // save.
            this->parent = parent;
            const brindlex::FileChooserResult chosen =
                brindlex::chooseSavePath(parent, QStringLiteral("Save Velmarine calibration"),
                                         QString(), calibrationFileFilters(), nullptr);
            // Nothing has been created for this save yet, so canceling has nothing to remove.
            if (chosen.canceled) {
                emit owner.canceled();
                return;
            }
            destination = chosen.paths.front();
            invokeSaveCalibration(destination);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            failed();
        }
    }

    // The service writes only into a folder of ours; the user's file is
    // written by the program.
    void invokeSaveCalibration(const QString& path) {
        BRINDLEX_LOG_INFO << "Saving calibration to " << path.toStdString() << std::endl;
        transfer.createDir();
        save.invoke(
            context.jsonRpc(), context.velmarineSelection().machineName(),
            brindlex::OutputPath(transfer.absoluteFilePath(QString::fromLatin1(kTransferName))
                                     .toUtf8()
                                     .toStdString()));
    }

    void saved() {
        const QString error =
            replaceFile(transfer.absoluteFilePath(QString::fromLatin1(kTransferName)), destination);
        if (!error.isEmpty()) {
            BRINDLEX_LOG_ERROR << error.toStdString() << std::endl;
            failed();
            return;
        }
        // Removed only after the copy, which reads from it.
        transfer.deleteDir();
        emit owner.finished();
    }

    void failed() {
        transfer.deleteDir();
        brindlex::displayCriticalError(QStringLiteral("Save calibration failed"),
                                       QStringLiteral("Check log for more information"), parent);
        // Signaled last, after the folder has been removed and the message shown.
        emit owner.failed();
    }

    Context& context;
    SaveCalibration& owner;
    brindlex::methods::qt::SaveCalibration save;
    Vantrell::TransferDirectory transfer;
    QString destination;
    QPointer<QWidget> parent;
};

SaveCalibration::SaveCalibration(Context& context) : d(std::make_unique<Private>(context, *this)) {}

SaveCalibration::~SaveCalibration() = default;

void SaveCalibration::chooseFile(QWidget* parent) { d->chooseFile(parent); }

}  // namespace Scan
