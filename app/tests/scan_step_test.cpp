// The scanner's step life cycle (hooks, log lines, signals and the running
// flag for every way in and out) and the frame of its dialogs.

#include <scan/step_widget.h>
#include <scan/styled_dialog.h>
#include <shell/initialize.h>

#include <testsupport/log_capture.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace steptest {

// The steps never touch their context; these tests have none to give.
Scan::Context& unusedContext() {
    static std::aligned_storage_t<64> storage;
    return *reinterpret_cast<Scan::Context*>(&storage);
}

// A step that writes down every hook it runs and every signal it sends, with
// the running flag as a receiver of the signal sees it.
class RecordingStep : public Scan::StepWidget {
    Q_OBJECT
public:
    RecordingStep() : Scan::StepWidget(QStringLiteral("Title"), unusedContext()) {
        // The step is its own receiver, so the slots run directly inside the emit and see the
        // running flag as it stands at that moment. The pointer that started carries is compared
        // with this and written down as "(this)" or "(other)".
        connect(this, &StepWidget::started, this, [this](Scan::StepWidget* step) {
            record(std::string("started") + (step == this ? "(this)" : "(other)"));
        });
        connect(this, &StepWidget::finished, this, [this] { record("finished"); });
        connect(this, &StepWidget::failed, this, [this] { record("failed"); });
        connect(this, &StepWidget::canceled, this, [this] { record("canceled"); });
    }

    Scan::StepWidget::CancelResult answer = Canceled;
    // Hooks and signals share one list, so a test compares their order against each other and not
    // just their number.
    std::vector<std::string> events;

protected:
    void internalStart() override { events.push_back("internalStart"); }
    // Answers with what the test has put in answer, so one class plays both the agreeing and the
    // refusing step.
    CancelResult canCancel() override {
        events.push_back("canCancel");
        return answer;
    }
    void onStop() override { events.push_back("onStop"); }
    void onCancel() override { events.push_back("onCancel"); }
    void onFail() override { events.push_back("onFail"); }
    void onFinish() override { events.push_back("onFinish"); }

private:
    // Adds the flag as it is at the signal: "finished while idle" means that the flag was cleared
    // before finished was sent, "started(this) while running" that it was set before started was
    // sent.
    void record(const std::string& signal) {
        events.push_back(signal + (isRunning() ? " while running" : " while idle"));
    }
};

}  // namespace steptest

namespace {

using steptest::RecordingStep;
using Result = Scan::StepWidget::CancelResult;
using Severity = brindlex::Log::Severity;

struct Line {
    Severity severity;
    std::string message;
    bool operator==(const Line& o) const { return severity == o.severity && message == o.message; }
};

// Found by GoogleTest through the argument's namespace, so a mismatch prints as severity and text
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "(" << line.severity << ") " << line.message;
}

// Takes the first push button found in the step. RecordingStep sets no contents of its own, so
// this is the button the base class made.
QPushButton* actionButton(QWidget& step) { return step.findChild<QPushButton*>(); }

// Runs each row of a table against a fresh step and compares the events, the log lines, the
// running flag, the returned result and whether the action button is enabled.
TEST(StepLifeCycle, HooksLogLinesSignalsAndTheRunningFlag) {
    const std::string name = "steptest::RecordingStep";
    struct Case {
        const char* what;
        bool runningBefore;
        Result answer;
        // The call; returns the cancel result where the call gives one.
        std::function<int(RecordingStep&)> call;
        std::vector<std::string> events;
        std::vector<Line> log;
        bool runningAfter;
        // The CancelResult as an int, or -1 for calls that return nothing.
        int result;
    };
    // Wraps a call without a result so that it fits Case::call and yields -1. The inner lambda
    // copies f, because it lives on in the table after the parameter is gone.
    auto noResult = [](const std::function<void(RecordingStep&)>& f) {
        return [f](RecordingStep& s) {
            f(s);
            return -1;
        };
    };
    // The rows fix these rules. Ending a running step runs onStop, then the hook for the way it
    // ended, then the signal. On an idle step finish and cancel log an error and run no hook,
    // while fail does nothing. forceCancel does not ask canCancel, so it goes through even with
    // the answer Refused; it runs its hooks on an idle step too and, like cancelNoSignal, sends no
    // signal. clearRunning drops the flag without a hook, log line or signal.
    const Case cases[] = {
        {"start an idle step",
         false,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.start(); }),
         {"started(this) while running", "internalStart"},
         {{Severity::INFO, "Starting step: " + name}},
         true,
         -1},
        {"start a running step again",
         true,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.start(); }),
         {"started(this) while running", "internalStart"},
         {{Severity::INFO, "Starting step: " + name}},
         true,
         -1},
        {"finish",
         true,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.finish(); }),
         {"onStop", "onFinish", "finished while idle"},
         {{Severity::INFO, "Step finished: " + name}},
         false,
         -1},
        {"finish an idle step",
         false,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.finish(); }),
         {},
         {{Severity::ERROR, "Step finished but not running: " + name}},
         false,
         -1},
        {"the action button finishes by default",
         true,
         Result::Canceled,
         noResult([](RecordingStep& s) {
             // The loop below has disabled the button, and a disabled button ignores clicks, so it
             // is enabled for this one.
             s.setButtonEnabled(true);
             QTest::mouseClick(actionButton(s), Qt::LeftButton);
             // Disabled again because the last check of the loop expects an enabled button only
             // after a start.
             s.setButtonEnabled(false);
         }),
         {"onStop", "onFinish", "finished while idle"},
         {{Severity::INFO, "Step finished: " + name}},
         false,
         -1},
        {"fail",
         true,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.fail(); }),
         {"onStop", "onFail", "failed while idle"},
         {{Severity::INFO, "Step failed: " + name}},
         false,
         -1},
        {"fail an idle step",
         false,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.fail(); }),
         {},
         {},
         false,
         -1},
        {"cancel, the step agrees",
         true,
         Result::Canceled,
         [](RecordingStep& s) { return int(s.cancel()); },
         {"canCancel", "onStop", "onCancel", "canceled while idle"},
         {{Severity::INFO, "Step canceled: " + name}},
         false,
         Result::Canceled},
        {"cancel, the step refuses",
         true,
         Result::Refused,
         [](RecordingStep& s) { return int(s.cancel()); },
         {"canCancel"},
         {},
         true,
         Result::Refused},
        {"cancel an idle step",
         false,
         Result::Canceled,
         [](RecordingStep& s) { return int(s.cancel()); },
         {},
         {{Severity::ERROR, "Step canceled but not running: " + name}},
         false,
         Result::NotRunning},
        {"cancel without signal",
         true,
         Result::Canceled,
         [](RecordingStep& s) { return int(s.cancelNoSignal()); },
         {"canCancel", "onStop", "onCancel"},
         {{Severity::INFO, "Step canceled: " + name}},
         false,
         Result::Canceled},
        {"cancel without signal, refused",
         true,
         Result::Refused,
         [](RecordingStep& s) { return int(s.cancelNoSignal()); },
         {"canCancel"},
         {},
         true,
         Result::Refused},
        {"force cancel",
         true,
         Result::Refused,
         noResult([](RecordingStep& s) { s.forceCancel(); }),
         {"onStop", "onCancel"},
         {{Severity::INFO, "Step force canceled: " + name}},
         false,
         -1},
        {"force cancel an idle step",
         false,
         Result::Refused,
         noResult([](RecordingStep& s) { s.forceCancel(); }),
         {"onStop", "onCancel"},
         {{Severity::INFO, "Step force canceled: " + name}},
         false,
         -1},
        {"clear the running flag",
         true,
         Result::Canceled,
         noResult([](RecordingStep& s) { s.clearRunning(); }),
         {},
         {},
         false,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingStep step;
        step.answer = c.answer;
        step.show();
        // This start comes before the log capture below, so its "Starting step" line does not
        // count against the row.
        if (c.runningBefore) {
            step.start();
        }
        // A start enables the button, so it is switched off here; if it is enabled after the call,
        // the call did that.
        step.setButtonEnabled(false);
        step.events.clear();

        testsupport::LogCapture log;
        const int result = c.call(step);

        EXPECT_EQ(step.events, c.events);
        std::vector<Line> lines;
        for (const testsupport::LogEntry& entry : log.entries()) {
            lines.push_back({entry.severity, entry.message});
        }
        EXPECT_EQ(lines, c.log);
        EXPECT_EQ(step.isRunning(), c.runningAfter);
        EXPECT_EQ(result, c.result);
        // Only a start enables the action button again.
        const bool started = !c.events.empty() && c.events.front().rfind("started", 0) == 0;
        // rfind from position 0 can match at the front alone, so started is true for
        // "started(this) while running" and false for "onStop" or an empty list.
        EXPECT_EQ(actionButton(step)->isEnabled(), started);
    }
}

TEST(StepWidget, ShowsTitleThenBodyThenButton) {
    class BodyStep : public Scan::StepWidget {
    public:
        BodyStep()
            : Scan::StepWidget(QStringLiteral("Connect"), QStringLiteral("NEXT"),
                               steptest::unusedContext()) {
            auto* body = new QHBoxLayout;
            // These margins differ from the 0 expected below, so that check shows that setContents
            // replaced them.
            body->setContentsMargins(5, 5, 5, 5);
            body->addWidget(new QLabel(QStringLiteral("body")));
            setContents(body);
        }
    };
    BodyStep step;
    auto* layout = qobject_cast<QVBoxLayout*>(step.layout());
    ASSERT_NE(layout, nullptr);
    // The count is settled first, since itemAt gives null past the end and the lines below
    // dereference its result.
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->spacing(), 18);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));

    auto* title = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Connect"));
    // ScanStepsFixture::titleOf finds the title by this object name.
    EXPECT_EQ(title->objectName(), QStringLiteral("header"));
    EXPECT_TRUE(layout->itemAt(0)->alignment() & Qt::AlignTop);

    QLayout* body = layout->itemAt(1)->layout();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(layout->stretch(1), 1);
    EXPECT_EQ(body->spacing(), 18);
    EXPECT_EQ(body->contentsMargins(), QMargins(0, 0, 0, 0));

    auto* button = qobject_cast<QPushButton*>(layout->itemAt(2)->widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("NEXT"));
    // The tests in scan_steps_test.cpp look up the action button by this object name.
    EXPECT_EQ(button->objectName(), QStringLiteral("flatButton"));

    step.setTitle(QStringLiteral("Calibrate"));
    step.setButtonText(QStringLiteral("START"));
    step.setButtonVisible(false);
    EXPECT_EQ(title->text(), QStringLiteral("Calibrate"));
    EXPECT_EQ(button->text(), QStringLiteral("START"));
    // isHidden and not isVisible: the step is never shown here, so isVisible would be false even
    // without the call above.
    EXPECT_TRUE(button->isHidden());
}

class StyledDialogTest : public ::testing::Test {
protected:
    // Runs before the test body, so the resources are set up by the time a dialog is built.
    StyledDialogTest() { initializeResources(); }
};

TEST_F(StyledDialogTest, HasAFramelessTitleBarWhoseCloseButtonRejects) {
    Scan::StyledDialog dialog(QStringLiteral("Velmarine Settings"), nullptr);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmarine Settings"));

    auto* titleBar = dialog.findChild<QWidget*>(QStringLiteral("titleBar"));
    ASSERT_NE(titleBar, nullptr);
    ASSERT_EQ(dialog.layout()->count(), 1);
    EXPECT_EQ(dialog.layout()->itemAt(0)->widget(), titleBar);
    auto* title = titleBar->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Velmarine Settings"));
    auto* close = titleBar->findChild<QAbstractButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close window"));
    EXPECT_FALSE(close->isCheckable());

    // Clicked while the dialog runs: exec returns Rejected.
    QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    // The zero timer fires once exec runs its event loop, so it has to be queued before this call.
    // The click then ends the loop; without it exec would keep waiting.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST_F(StyledDialogTest, TakesItsContentsOnce) {
    Scan::StyledDialog dialog(QStringLiteral("Title"), nullptr);
    // Made on the heap because the dialog's layout takes it over, as the check on item 1 shows.
    auto* first = new QVBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("first")));
    dialog.setContents(*first);
    ASSERT_EQ(dialog.layout()->count(), 2);
    EXPECT_EQ(dialog.layout()->itemAt(1)->layout(), first);
    EXPECT_EQ(first->contentsMargins(), QMargins(18, 18, 18, 18));
    EXPECT_EQ(qobject_cast<QBoxLayout*>(dialog.layout())->stretch(1), 1);

    // Starts after the first setContents, so the log holds just what the second call writes.
    testsupport::LogCapture log;
    // On the stack, since the dialog turns it down: the item count stays 2, and second is
    // destroyed at the end of the test.
    QVBoxLayout second;
    dialog.setContents(second);
    EXPECT_EQ(dialog.layout()->count(), 2);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Contents already set"});
    EXPECT_EQ(log.entries().front().severity, brindlex::Log::ERROR);
}

}  // namespace

#include "scan_step_test.moc"
