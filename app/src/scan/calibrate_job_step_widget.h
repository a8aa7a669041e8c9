#pragma once

#include "scan/context.h"
#include "scan/step_widget.h"
#include "scan/velmarine_selection.h"

#include <brindlex/log.h>
#include <brindlex/machine_name.h>
#include <brindlex/velmarine/scan_types.h>

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <string>

namespace Scan {

// A calibration the service runs as a job: the step shows how to place the
// calibration tool, frees the camera when the user continues, has the job
// created (startJob, by the concrete step), follows it with a progress bar
// and ends on a finished page ("CONTINUE") or an error page ("RETRY", which
// fails the step so that it starts again).
class CalibrateJobStepWidget : public StepWidget {
    Q_OBJECT
public:
    CalibrateJobStepWidget(const QString& title, const QStringList& instructions,
                           const QString& waitingText, const QString& finishedText,
                           const QString& errorText, const QPixmap& image, Context& context);
    ~CalibrateJobStepWidget() override;

protected:
    void internalStart() override;
    void buttonClicked() override;
    void onCancel() override;
    // Asks the service for the job; the camera is free by then.
    virtual void startJob() = 0;

    // The concrete step's job-creating method hands its job over to the
    // step's watch; its failure shows the error page.
    template <typename CreateJob>
    void followJobsOf(CreateJob& create) {
        connect(&create, &CreateJob::jobIdReceived, this, &CalibrateJobStepWidget::watchJob);
        connect(&create, &CreateJob::failed, this, &CalibrateJobStepWidget::showErrorPage);
    }
    // Sends the job-creating call for the selected scanner: with `archive`
    // the service keeps the job's images in a folder that stays on disk,
    // else it keeps none. Failing to send fails the step.
    template <typename CreateJob>
    void invokeJob(CreateJob& create, bool archive) {
        try {
            const std::string folder = archive ? archiveFolder() : std::string();
            create.invoke(context().jsonRpc(), context().velmarineSelection().machineName(),
                          brindlex::ArchiveImages(archive ? 1 : 0), brindlex::ArchivePath(folder));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

private:
    // A new folder left on disk for the service and the user.
    static std::string archiveFolder();
    void watchJob(int id);
    void showErrorPage();

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
