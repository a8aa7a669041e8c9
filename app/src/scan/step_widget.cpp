/*
 * Runs the life cycle that the steps share. start marks the step as running, announces it and
 * hands over to internalStart. finish, fail and the cancel functions run onStop and then the hook
 * for that end, clear the mark and, except in cancelNoSignal and forceCancel, emit the matching
 * signal. A click on the action button reaches finish through buttonClicked, which a subclass can
 * override.
 */
#include "scan/step_widget.h"

#include "scan/theme.h"

#include <brindlex/log.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

namespace {

// The class as the meta-object names it, e.g. "Scan::PresetStepWidget".
const char* name(const QObject& step) { return step.metaObject()->className(); }

}  // namespace

class StepWidget::Private {
public:
    Private(Context& context, StepWidget* owner) : context(&context), owner(owner) {}

    Context* context;
    StepWidget* owner;
    // Owned by the step widget once it is its layout.
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* title = new QLabel;
    QPushButton* button = new QPushButton;
    bool running = false;
};

StepWidget::StepWidget(Context& context) : d(std::make_unique<Private>(context, this)) {
    d->title->setObjectName(QStringLiteral("header"));
    makeFlatButton(d->button);
    d->layout->addWidget(d->title, 0, Qt::AlignTop);
    d->layout->addWidget(d->button);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(18);
    setLayout(d->layout);
    // The lambda calls the virtual function at the time of the click, so a subclass's override is
    // the one that runs.
    connect(d->button, &QPushButton::clicked, this, [this] { buttonClicked(); });
}

StepWidget::StepWidget(const QString& title, Context& context) : StepWidget(context) {
    setTitle(title);
}

StepWidget::StepWidget(const QString& title, const QString& buttonText, Context& context)
    : StepWidget(title, context) {
    setButtonText(buttonText);
}

StepWidget::~StepWidget() = default;

Context& StepWidget::context() const { return *d->context; }

bool StepWidget::isRunning() const { return d->running; }

void StepWidget::clearRunning() { d->running = false; }

void StepWidget::setTitle(const QString& title) { d->title->setText(title); }

void StepWidget::setButtonText(const QString& text) { d->button->setText(text); }

void StepWidget::setButtonEnabled(bool enabled) { d->button->setEnabled(enabled); }

void StepWidget::setButtonVisible(bool visible) { d->button->setVisible(visible); }

void StepWidget::setContents(QLayout* layout) {
    layout->setSpacing(18);
    layout->setContentsMargins(0, 0, 0, 0);
    // Index 1 lies between the title at 0 and the button, and the stretch of 1 gives the body the
    // spare height.
    d->layout->insertLayout(1, layout, 1);
}

void StepWidget::start() {
    BRINDLEX_LOG_INFO << "Starting step: " << name(*this) << std::endl;
    // Set before started() goes out, so that its receivers already see the step running.
    d->running = true;
    emit started(this);
    // Precedes internalStart so that a step can disable the button there; a setting made before
    // start is overwritten.
    d->button->setEnabled(true);
    internalStart();
}

StepWidget::CancelResult StepWidget::cancelNoSignal() {
    if (!d->running) {
        BRINDLEX_LOG_ERROR << "Step canceled but not running: " << name(*this) << std::endl;
        return NotRunning;
    }
    const CancelResult answer = canCancel();
    // A step that does not agree has run no hook and keeps its running mark.
    if (answer != Canceled) {
        return answer;
    }
    BRINDLEX_LOG_INFO << "Step canceled: " << name(*this) << std::endl;
    // The hooks run while isRunning is still true.
    onStop();
    onCancel();
    d->running = false;
    return Canceled;
}

StepWidget::CancelResult StepWidget::cancel() {
    const CancelResult result = cancelNoSignal();
    if (result == Canceled) {
        emit canceled();
    }
    return result;
}

// There is no test of the running mark, so onStop and onCancel can be called on an idle step.
void StepWidget::forceCancel() {
    BRINDLEX_LOG_INFO << "Step force canceled: " << name(*this) << std::endl;
    onStop();
    onCancel();
    d->running = false;
}

void StepWidget::finish() {
    if (!d->running) {
        BRINDLEX_LOG_ERROR << "Step finished but not running: " << name(*this) << std::endl;
        return;
    }
    BRINDLEX_LOG_INFO << "Step finished: " << name(*this) << std::endl;
    onStop();
    onFinish();
    d->running = false;
    emit finished();
}

void StepWidget::fail() {
    if (!d->running) {
        return;
    }
    BRINDLEX_LOG_INFO << "Step failed: " << name(*this) << std::endl;
    onStop();
    onFail();
    // A receiver may start this same step again, as the side bar does for CalibrateCamera.
    // Clearing the mark after the signal would leave the restarted step marked idle.
    d->running = false;
    emit failed();
}

void StepWidget::internalStart() {}

void StepWidget::buttonClicked() { finish(); }

StepWidget::CancelResult StepWidget::canCancel() { return Canceled; }

void StepWidget::onStop() {}

void StepWidget::onCancel() {}

void StepWidget::onFail() {}

void StepWidget::onFinish() {}

}  // namespace Scan
