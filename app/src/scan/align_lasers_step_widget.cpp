/*
 * Switches both lasers on while the user adjusts them and off again when the step stops. Each
 * request is asynchronous: success stops the retry timer, while a failure goes to retryBeforeFail,
 * which either starts the timer for another attempt or fails the step. The timer and the failure
 * signal thus drive each other in a loop, bounded by the retry count and ended early by cleanUp.
 */
#include "scan/align_lasers_step_widget.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <util/timer.h>
#include <util/timer_source.h>
#include <widgets/bulleted_label_list.h>

#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <QPixmap>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

namespace {

// Retries come on top of the first attempt: if each one is refused, 21 requests are sent, and the
// refusal of the last finds retries at 20 and fails the step. The waits alone then add up to 20 *
// 1000 ms, or 20 seconds.
constexpr int kRetries = 20;
constexpr int kRetryIntervalMs = 1000;

}  // namespace

// A QObject so that it can be the receiver of the connections, which end when it is destroyed. It
// declares no signals or slots of its own, so it does without Q_OBJECT.
class AlignLasersStepWidget::Private : public QObject {
public:
    // Runs while the owner is still being constructed, so the reference to it is stored here and
    // not used before a request fails.
    Private(Context& context, AlignLasersStepWidget& owner, suite::TimerSource& timers)
        : context(context),
          contents(new QVBoxLayout),
          list(new BulletedLabelList(
              {QStringLiteral("<p>Orient the calibration tool</p><p>Make sure the letter A points "
                              "up and fit the tab at the lower edge of the calibration tool into "
                              "the hole at the center of the turntable.</p>"),
               QStringLiteral("<p>Adjust both lasers</p><p>Use your T15 Torx wrench and the "
                              "instructions in your User Manual or on the Vantrell Velmarine "
                              "support page to adjust both lasers.</p>")})),
          retryTimer(timers.createTimer(this)),
          owner(owner) {
        contents->addWidget(list);
        contents->addStretch();
        retryTimer->setInterval(kRetryIntervalMs);

        using SetLasers = brindlex::methods::qt::VelmarineSetEnabledLasers;
        connect(&setLasers, &SetLasers::finished, retryTimer, &suite::Timer::stop);
        connect(&setLasers, &SetLasers::failed, this, &Private::retryBeforeFail);
        connect(retryTimer, &suite::Timer::timedOut, this, [this] {
            retryTimer->stop();  // once per failure
            tryLasers();
        });
    }

    void start() {
        try {
            emit context.showInstructionalImage(
                QPixmap(QStringLiteral(":/velmarine/align_lasers.png")));
            // Reset on each start, so a step that is started again has all its retries.
            retries = 0;
            tryLasers();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void tryLasers() {
        BRINDLEX_LOG_INFO << "Attempting to turn on lasers" << std::endl;
        try {
            setLasers.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                             brindlex::velmarine::BOTH_LASERS);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    // Runs for each refused request. It counts the retry before starting the timer, and the
    // timer's handler then sends the next request.
    void retryBeforeFail() {
        // A refusal that comes after the step ended must not turn the lasers
        // back on.
        if (!owner.isRunning()) return;
        if (retries >= kRetries) {
            BRINDLEX_LOG_INFO << "Still couldn't turn on lasers. Giving up." << std::endl;
            owner.fail();
            retryTimer->stop();
            return;
        }
        ++retries;
        BRINDLEX_LOG_INFO << "Failed to turn on lasers. Trying again soon." << std::endl;
        retryTimer->start();
    }

    void cleanUp() {
        // No retry may come after the lasers went off.
        retryTimer->stop();
        try {
            // A separate local request, not setLasers: its signals are connected to nothing, so a
            // refusal to switch off cannot start the retry loop. An exception is logged and does
            // not reach the code that stops the step.
            brindlex::methods::qt::VelmarineSetEnabledLasers off;
            off.invoke(context.jsonRpc(), context.velmarineSelection().machineName(),
                       brindlex::velmarine::NO_LASER);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    Context& context;
    brindlex::methods::qt::VelmarineSetEnabledLasers setLasers;
    QVBoxLayout* contents;
    BulletedLabelList* list;
    int retries = 0;
    suite::Timer* retryTimer;
    AlignLasersStepWidget& owner;
};

AlignLasersStepWidget::AlignLasersStepWidget(Context& context)
    : AlignLasersStepWidget(context, suite::TimerSource::system()) {}

AlignLasersStepWidget::AlignLasersStepWidget(Context& context, suite::TimerSource& timers)
    : StepWidget(QStringLiteral("Align Lasers"), QStringLiteral("DONE"), context),
      d(std::make_unique<Private>(context, *this, timers)) {
    setContents(d->contents);
}

AlignLasersStepWidget::~AlignLasersStepWidget() = default;

void AlignLasersStepWidget::internalStart() { d->start(); }

void AlignLasersStepWidget::onStop() { d->cleanUp(); }

}  // namespace Scan
