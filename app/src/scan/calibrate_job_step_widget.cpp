/*
 * Runs a calibration job over a stack of four pages: instructions, progress, finished and error.
 * The button on the instructions page asks for the camera's release, and the released signal calls
 * startJob. The job id that comes back goes to the watch, whose signals move the progress bar or
 * choose the end page. One button serves the whole step, and buttonClicked reads its meaning from
 * the page on show. A fresh start and a cancel both clear the watched id, so that an old job
 * cannot change the pages.
 */
#include "scan/calibrate_job_step_widget.h"

#include "scan/camera_release.h"
#include "scan/theme.h"
#include "scan/timed_progress_widget.h"

#include <widgets/bulleted_label_list.h>

#include <brindlex-ui/service/job_watch.h>

#include <viewkit/transfer_directory.h>

#include <QColor>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Scan {

namespace {

// The values are indexes into the page stack, so they must match the order of the addWidget calls
// in the constructor of Private.
enum Page { Instructions = 0, Progress = 1, Finished = 2, Error = 3 };

}  // namespace

class CalibrateJobStepWidget::Private : public QObject {
public:
    Private(Context& context, CalibrateJobStepWidget& owner, const QStringList& instructions,
            const QString& waitingText, const QString& finishedText, const QString& errorText,
            const QPixmap& image)
        : context(context),
          owner(owner),
          release(context.velmarineSelection().camera()),
          watch(context.brindlexQt(), "calibrate"),
          pages(new QStackedLayout),
          progress(new TimedProgressWidget),
          image(image) {
        pages->addWidget(new BulletedLabelList(instructions));

        auto* progressPage = new QWidget;
        auto* progressLayout = new QVBoxLayout(progressPage);
        progressLayout->setContentsMargins(0, 0, 0, 0);
        progressLayout->addWidget(new QLabel(waitingText));
        progressLayout->addWidget(progress);
        pages->addWidget(progressPage);

        auto* finished = new QLabel(finishedText);
        setLabelColor(finished, Qt::white);
        finished->setAlignment(Qt::AlignTop);
        pages->addWidget(finished);

        auto* error = new QLabel(errorText);
        error->setAlignment(Qt::AlignTop);
        pages->addWidget(error);

        // The release follows a button click, by which time the concrete step is fully built, so
        // the virtual call reaches its startJob.
        connect(&release, &CameraRelease::released, this, [this] { this->owner.startJob(); });
        connect(&watch, &brindlex::JobWatch::ended, this, [this] { showEnd(Finished); });
        connect(&watch, &brindlex::JobWatch::changed, this, &Private::jobChanged);
        connect(&watch, &brindlex::JobWatch::failed, this, [this] { showEnd(Error); });
        // A job the service stopped without an outcome did not calibrate
        // anything: the user is offered the retry.
        connect(&watch, &brindlex::JobWatch::canceled, this, [this] { showEnd(Error); });
        // Losing the scanner cancels the step. With the owner as receiver, the connection goes
        // away together with the step.
        connect(&context.velmarineSelection(), &VelmarineSelection::disconnected, &owner,
                &StepWidget::cancel);
    }

    // Turns the job's percent into the bar's fraction: 45 gives 0.45 and the text "45%". Errors
    // are caught here because an exception must not leave a slot that Qt calls.
    void jobChanged() {
        try {
            const int percent = watch.job().progress().progress;
            progress->setProgress(percent * 0.01);
            progress->setText(QStringLiteral("%1%").arg(percent));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    // The job's outcome, unless the step has ended meanwhile.
    void showEnd(Page page) {
        if (!owner.isRunning()) return;
        pages->setCurrentIndex(page);
        // Any end page but Finished offers RETRY, which buttonClicked turns into fail().
        owner.setButtonText(page == Finished ? QStringLiteral("CONTINUE")
                                             : QStringLiteral("RETRY"));
        owner.setButtonVisible(true);
    }

    Context& context;
    CalibrateJobStepWidget& owner;
    CameraRelease release;
    brindlex::JobWatch watch;
    QStackedLayout* pages;
    TimedProgressWidget* progress;
    QPixmap image;
};

CalibrateJobStepWidget::CalibrateJobStepWidget(
    const QString& title, const QStringList& instructions, const QString& waitingText,
    const QString& finishedText, const QString& errorText, const QPixmap& image, Context& context)
    : StepWidget(title, context),
      d(std::make_unique<Private>(context, *this, instructions, waitingText, finishedText,
                                  errorText, image)) {
    setContents(d->pages);
}

CalibrateJobStepWidget::~CalibrateJobStepWidget() = default;

void CalibrateJobStepWidget::internalStart() {
    // What an earlier run of the step watched no longer concerns it.
    d->watch.clearJobID();
    // The widgets are reused between runs, so the bar and text of the last job are wiped before
    // the instructions show.
    d->progress->setProgress(0);
    d->progress->setText(QString());
    d->pages->setCurrentIndex(Instructions);
    setButtonVisible(true);
    setButtonText(QStringLiteral("CONTINUE"));
    emit context().showInstructionalImage(d->image);
}

void CalibrateJobStepWidget::buttonClicked() {
    switch (d->pages->currentIndex()) {
        case Instructions:
            d->pages->setCurrentIndex(Progress);
            // The button stays hidden until showEnd brings it back, so a second click cannot ask
            // for a second job.
            setButtonVisible(false);
            d->release.release();
            break;
        case Finished:
            finish();
            break;
        case Error:
            fail();
            break;
        default:
            BRINDLEX_LOG_ERROR << "Unhandled button press" << std::endl;
            break;
    }
}

void CalibrateJobStepWidget::onCancel() {
    try {
        // A cancel that throws is only logged, so the id is still cleared below.
        d->watch.cancelJob();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    // Whatever the service still says about the job comes after the step.
    d->watch.clearJobID();
}

// The local object gives up its folder through detach(), so the folder is still there after the
// return. The path is handed out as UTF-8.
std::string CalibrateJobStepWidget::archiveFolder() {
    Vantrell::TransferDirectory folder;
    folder.createDir();
    const std::string path = folder.dir().absolutePath().toUtf8().toStdString();
    folder.detach();
    return path;
}

void CalibrateJobStepWidget::watchJob(int id) {
    // The id may arrive after the step has ended; it is dropped then, so the watch does not follow
    // a job of a past run.
    if (isRunning()) d->watch.setJobID(id);
}

void CalibrateJobStepWidget::showErrorPage() { d->showEnd(Error); }

}  // namespace Scan
