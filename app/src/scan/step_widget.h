#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLayout;

namespace Scan {

class Context;

// One step of the scanner window's side bar: a title, a body and one action
// button, and a life cycle of start followed by exactly one end: finish,
// fail or cancel. Every start and end is logged with the step's class name,
// and the running flag is cleared before the end's signal goes out, so that
// whoever reacts (the side bar starting the next step) sees the step idle.
//
// Subclasses put their body in with setContents and override the hooks: on
// every end onStop runs first, then onFinish, onFail or onCancel.
class StepWidget : public QWidget {
    Q_OBJECT
public:
    // The answer to a cancel request.
    enum CancelResult {
        Canceled = 0,    // the step stopped
        Refused = 1,     // the step keeps running
        NotRunning = 2,  // the step was not running
    };

    // The step has no parent; the side bar adopts it.
    explicit StepWidget(Context& context);
    StepWidget(const QString& title, Context& context);
    StepWidget(const QString& title, const QString& buttonText, Context& context);
    ~StepWidget() override;

    // The window's context, for the subclasses.
    Context& context() const;

    bool isRunning() const;
    // Idle again without a hook, a log line or a signal: for a step that
    // announces its own end.
    void clearRunning();

    void setTitle(const QString& title);
    void setButtonText(const QString& text);
    void setButtonEnabled(bool enabled);
    void setButtonVisible(bool visible);

    // Ends a running step: the hooks, then finished() or failed(). Finishing
    // an idle step logs an error; failing one does nothing.
    void finish();
    void fail();

public slots:
    // Starts the step, also when it is running already.
    void start();
    // cancelNoSignal, then canceled() when the step stopped.
    CancelResult cancel();
    // Runs the cancel hooks whether the step runs or not, without asking it
    // and without a signal.
    void forceCancel();
    // Asks the running step (canCancel) and stops it when it agrees.
    CancelResult cancelNoSignal();

signals:
    void started(Scan::StepWidget* step);
    void canceled();
    void finished();
    void failed();

protected:
    // Puts the body between the title and the button; once, from the
    // subclass's constructor.
    void setContents(QLayout* layout);

    // Last thing start does, after started().
    virtual void internalStart();
    // The action button was clicked; finishes the step unless overridden.
    virtual void buttonClicked();
    // Whether the running step may stop now; it may unless overridden.
    virtual CancelResult canCancel();
    // First hook of every end.
    virtual void onStop();
    // After onStop on cancel and force cancel.
    virtual void onCancel();
    // After onStop on fail.
    virtual void onFail();
    // After onStop on finish.
    virtual void onFinish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
