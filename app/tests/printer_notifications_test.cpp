#include <view/connection_notification.h>
#include <view/job_notification.h>
#include <view/job_summary_notification.h>
#include <view/notification_group.h>
#include <view/printer_notifications.h>
#include <view/progress_bar.h>

#include <shell/initialize.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"

#include <testsupport/json.h>
#include <testsupport/qt/animation_clock.h>
#include <testsupport/qt/wait.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QMetaObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace printertest;
using testsupport::parseJson;

Json::Value job(int id, const std::string& type, const std::string& state,
                const std::string& machine = "Bench") {
    Json::Value j(Json::objectValue);
    j["id"] = id;
    j["type"] = type;
    j["state"] = state;
    j["machine_name"] = machine;
    return j;
}

// Builds a partial update for changeJob, holding just the state and progress; id, type and machine
// are left out because the job already has them.
Json::Value running(const std::string& step, int percent) {
    Json::Value members(Json::objectValue);
    members["state"] = "RUNNING";
    members["progress"]["name"] = step;
    members["progress"]["progress"] = percent;
    return members;
}

class PrinterNotificationsTest : public ::testing::Test {
protected:
    PrinterNotificationsTest() { initializeResources(); }

    // The group's notices, top to bottom.
    std::vector<Notification*> notices() const {
        // The list has one entry per layout item, in layout order. An item that is not a
        // Notification would appear as a null pointer, so the size still matches the layout's
        // count.
        std::vector<Notification*> list;
        for (int i = 0; i < group.layout()->count(); ++i) {
            list.push_back(qobject_cast<Notification*>(group.layout()->itemAt(i)->widget()));
        }
        return list;
    }

    std::vector<JobNotification*> jobNotices() const {
        std::vector<JobNotification*> list;
        for (Notification* n : notices()) {
            // The cast filters out summary and connection notices, and passes over null entries,
            // since qobject_cast of null gives null.
            if (auto* j = qobject_cast<JobNotification*>(n)) list.push_back(j);
        }
        return list;
    }

    // The texts of the job notices, top to bottom.
    std::string jobTexts() const {
        // Joins the labels with "|" so that one string comparison checks number, order and wording
        // together; no job notices gives an empty string.
        std::string text;
        for (JobNotification* n : jobNotices()) {
            text += (text.empty() ? "" : "|") + n->stateLabel()->text().toStdString();
        }
        return text;
    }

    // The qualified call is required: the member's name hides the namespace's function, so an
    // unqualified call would look up this method itself.
    void settle() { printertest::settle(connection); }

    apptest::ProgramHome home;
    testsupport::Standin standin{scenario({attached("Bench", kCorvela2X, 2)})};
    brindlex::BrindlexQt connection;
    NotificationGroup group{nullptr};
};

TEST_F(PrinterNotificationsTest, AJobNoticeShowsTheStepAndProgressUntilTheJobStops) {
    struct Case {
        const char* conclusion;
        int lastPercent;
        const char* finished;
    };
    // The final text depends on the last percentage, not on the conclusion: 60 gives "Finished
    // (60%)", while 0 drops the bracketed part.
    const Case cases[] = {
        {"ENDED", 100, "Finished (100%)"},
        {"FAILED", 60, "Finished (60%)"},
        {"CANCELED", 0, "Finished"},
    };
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conclusion);
        ++id;
        standin->addJob(job(id, "PRINT_JOB", "PENDING"));
        settle();
        ASSERT_EQ(jobNotices().size(), 1u);
        // The same pointer is read after every change below, which shows that the notice is
        // updated in place and not replaced by a new one.
        JobNotification* notice = jobNotices()[0];
        EXPECT_EQ(notice->stateLabel()->text().toStdString(), "Queued Job");
        EXPECT_EQ(notice->toolTip().toStdString(), "On The Corvela 2X");
        EXPECT_EQ(notice->progressBar()->progress(), 0.0);
        EXPECT_EQ(notice->cancelButton()->toolTip().toStdString(), "Cancel the print or slice job");

        standin->changeJob(id, running("slicing", 40));
        settle();
        EXPECT_EQ(notice->stateLabel()->text().toStdString(), "Slicing (40%)");
        // The service reports whole percent and the bar takes a fraction, so 40 becomes 0.4.
        EXPECT_DOUBLE_EQ(notice->progressBar()->progress(), 0.4);

        standin->changeJob(id, running("printing", 0));
        settle();
        EXPECT_EQ(notice->stateLabel()->text().toStdString(), "Printing");
        EXPECT_EQ(notice->progressBar()->progress(), 0.0);

        // Starts from a running update to keep the progress members, then overwrites the state;
        // the conclusion accompanies the stop.
        Json::Value stopped = running("printing", c.lastPercent);
        stopped["state"] = "STOPPED";
        stopped["conclusion"] = c.conclusion;
        standin->changeJob(id, stopped);
        settle();
        // Has to be read before the wait below, as the notice is on its way out once the job has
        // stopped.
        EXPECT_EQ(notice->stateLabel()->text().toStdString(), c.finished);
        // It fades out, then leaves the group.
        EXPECT_NE(qobject_cast<QGraphicsOpacityEffect*>(notice->graphicsEffect()), nullptr);
        // Also prepares the next case, which expects exactly one job notice in the group.
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return jobNotices().empty(); }));
    }
}

TEST_F(PrinterNotificationsTest, OnlyPrintAndSliceJobsThatHaveNotStoppedGetANotice) {
    connectAndSettle(connection, standin);
    // Known before the notices start: shown from the start.
    standin->addJob(job(1, "SLICE_JOB", "RUNNING"));
    // Already stopped when the notices start, so the count below stays at one.
    standin->addJob(job(2, "PRINT_JOB", "STOPPED"));
    settle();
    PrinterNotifications notifications(connection, &group, nullptr);
    EXPECT_EQ(jobNotices().size(), 1u);

    const char* const types[] = {
        "PRINT_JOB", "PRINT_TO_FILE_JOB",     "SLICE_JOB", "JOG_JOB", "SCAN_JOB",
        "MESH_JOB",  "CAMERA_CALIBRATION_JOB"};
    int id = 20;
    for (const char* type : types) {
        // Using the type as the step name makes each label tell which job it belongs to, so the
        // joined text shows exactly which types were let through.
        Json::Value j = job(++id, type, "RUNNING");
        j["progress"]["name"] = type;
        j["progress"]["progress"] = 5;
        standin->addJob(j);
    }
    standin->addJob(job(++id, "PRINT_JOB", "STOPPED"));
    settle();
    // Newest at the bottom; step names have their first letter raised.
    EXPECT_EQ(jobTexts(), "Printing|PRINT_JOB (5%)|PRINT_TO_FILE_JOB (5%)|SLICE_JOB (5%)")
        << "the first is job 1, as the stand-in completes it";
}

TEST_F(PrinterNotificationsTest, CancelReachesTheServiceAndADisconnectionClosesEveryNotice) {
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    standin->addJob(job(7, "PRINT_JOB", "RUNNING"));
    standin->addJob(job(8, "SLICE_JOB", "RUNNING", "Ghost"));
    settle();
    ASSERT_EQ(jobNotices().size(), 2u);
    // No printer of that name: no tool tip.
    EXPECT_EQ(jobNotices()[1]->toolTip().toStdString(), "");

    // Empties the record first, so that the request found below can be taken as the result of the
    // click.
    standin->clearRequests();
    jobNotices()[0]->cancelButton()->click();
    const standin::RequestRecord cancel = standin->waitForRequest("canceljob");
    EXPECT_EQ(testsupport::compactJson(cancel.params), R"({"id":7})");
    // The notice stays until the job reports that it stopped.
    settle();
    // Job 7's notice has to fade before the count drops; the one left is job 8's, recognised by
    // its empty tool tip.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return jobNotices().size() == 1u; }));
    EXPECT_EQ(jobNotices()[0]->toolTip().toStdString(), "");

    // Job 8 has not stopped, so its notice can close here just because the connection is lost.
    standin.stop();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return jobNotices().empty(); }));
}

TEST_F(PrinterNotificationsTest, ManyJobsGetABoundedNumberOfNoticesAndOneSummary) {
    constexpr int kJobs = 500;
    // The limit works out at 20: the summary expected below counts 480 of the 500 jobs as not
    // shown.
    constexpr int kShown = PrinterNotifications::kMaxJobNotices;
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    for (int id = 1; id <= kJobs; ++id) {
        Json::Value j = job(id, "PRINT_JOB", "RUNNING");
        j["progress"]["name"] = "job " + std::to_string(id);
        j["progress"]["progress"] = 5;
        standin->addJob(j);
    }
    settle();
    // Collects all summaries instead of the first, so that a duplicate would be noticed.
    const auto summaries = [&] {
        std::vector<JobSummaryNotification*> list;
        for (Notification* n : notices()) {
            if (auto* s = qobject_cast<JobSummaryNotification*>(n)) list.push_back(s);
        }
        return list;
    };
    // Gives an empty string unless there is exactly one summary, so a missing or doubled one fails
    // the text comparison too.
    const auto summaryText = [&] {
        const std::vector<JobSummaryNotification*> list = summaries();
        return list.size() == 1u ? list[0]->textLabel()->text().toStdString() : "";
    };
    const auto expectedTexts = [](int first, int last) {
        std::string text;
        for (int id = first; id <= last; ++id) {
            text += (text.empty() ? "" : "|") + std::string("Job ") + std::to_string(id) + " (5%)";
        }
        return text;
    };
    // The first jobs, in order, and one line for the rest.
    EXPECT_EQ(notices().size(), static_cast<std::size_t>(kShown) + 1u);
    EXPECT_EQ(jobTexts(), expectedTexts(1, kShown));
    EXPECT_EQ(summaryText(), "and 480 more jobs");

    // A change reaches only its job's notice; a waiting job's change shows
    // nothing.
    standin->changeJob(5, running("slicing", 40));
    standin->changeJob(300, running("slicing", 70));
    settle();
    std::string texts = expectedTexts(1, kShown);
    // "Job 5 (5%)" is 10 characters long, so the whole label is swapped for the new one and the
    // other 19 stay as they were.
    texts.replace(texts.find("Job 5 "), 10, "Slicing (40%)");
    EXPECT_EQ(jobTexts(), texts);
    EXPECT_EQ(jobNotices()[4]->progressBar()->progress(), 0.4);
    EXPECT_EQ(notices().size(), static_cast<std::size_t>(kShown) + 1u);

    // A waiting job that stops leaves the count.
    Json::Value stopped(Json::objectValue);
    stopped["state"] = "STOPPED";
    stopped["conclusion"] = "ENDED";
    // Job 300 has no notice to fade, so settling is enough before the count is read: 480 less one
    // is 479.
    standin->changeJob(300, stopped);
    settle();
    EXPECT_EQ(summaryText(), "and 479 more jobs");
    // A shown job that stops makes room for the next waiting one.
    standin->changeJob(1, stopped);
    settle();
    // Job 1's notice fades first, hence the wait. Then job 21 moves from the waiting jobs to the
    // shown ones, which lowers 479 to 478 and brings the notices back to 20.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return summaryText() == "and 478 more jobs"; }));
    EXPECT_EQ(jobNotices().size(), static_cast<std::size_t>(kShown));
    EXPECT_EQ(jobNotices().back()->stateLabel()->text().toStdString(), "Job 21 (5%)");
    // The promoted job is the last job notice, yet the summary must still sit below it.
    EXPECT_NE(qobject_cast<JobSummaryNotification*>(notices().back()), nullptr);

    // The window still answers.
    bool answered = false;
    // A queued call runs when the event loop reaches it, so the flag is set only if the loop gets
    // through its pending work.
    QMetaObject::invokeMethod(
        &group, [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return answered; }));

    // The summary goes with the connection, as the notices do.
    standin.stop();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return notices().empty(); }));
}

TEST_F(PrinterNotificationsTest, TheSummaryCountsOneJobInTheSingular) {
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    // One job over the limit is the smallest number that brings up a summary, and leaves exactly
    // one job for it to count.
    for (int id = 1; id <= PrinterNotifications::kMaxJobNotices + 1; ++id) {
        standin->addJob(job(id, "SLICE_JOB", "PENDING"));
    }
    settle();
    auto* summary = qobject_cast<JobSummaryNotification*>(notices().back());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->textLabel()->text().toStdString(), "and 1 more job");
    EXPECT_EQ(summary->textLabel()->textFormat(), Qt::PlainText);
}

TEST_F(PrinterNotificationsTest, AHugeStepNameIsShownShortened) {
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    Json::Value j = job(3, "PRINT_JOB", "RUNNING");
    // Eight letters followed by 4,194,304 x's, far more than a label could sensibly hold.
    j["progress"]["name"] = "printing" + std::string(4u << 20, 'x');
    j["progress"]["progress"] = 10;
    standin->addJob(j);
    settle();
    ASSERT_EQ(jobNotices().size(), 1u);
    const QString text = jobNotices()[0]->stateLabel()->text();
    EXPECT_TRUE(text.startsWith("Printingxxx"));
    // The percentage follows the ellipsis, so the step name is cut before the percentage is added
    // and the progress stays readable.
    EXPECT_TRUE(text.endsWith(QString(QChar(0x2026)) + " (10%)")) << text.right(20).toStdString();
    EXPECT_LE(text.size(), 220);
}

TEST_F(PrinterNotificationsTest, PrintersComingAndGoingShowTheirNamesAsPlainText) {
    connectAndSettle(connection, standin);
    PrinterNotifications notifications(connection, &group, nullptr);
    // The display name differs from the name used for removal and contains markup, so the test can
    // tell which one is shown and whether it is left uninterpreted.
    Json::Value lab = attached("Lab", kQuintorSingle, 1);
    lab["displayName"] = "<b>Lab</b> & <i>co</i>";
    standin->addPrinter(lab);
    settle();
    standin->removePrinter("Lab");
    settle();
    std::vector<Notification*> shown = notices();
    // Just the two for Lab: Bench was connected before the notices started and gets none.
    ASSERT_EQ(shown.size(), 2u);
    auto* connected = qobject_cast<ConnectionNotification*>(shown[0]);
    auto* disconnected = qobject_cast<ConnectionNotification*>(shown[1]);
    ASSERT_NE(connected, nullptr);
    ASSERT_NE(disconnected, nullptr);
    EXPECT_EQ(connected->titleLabel()->text().toStdString(), "Connected:");
    EXPECT_EQ(disconnected->titleLabel()->text().toStdString(), "Disconnected:");
    for (ConnectionNotification* n : {connected, disconnected}) {
        EXPECT_EQ(n->textLabel()->text().toStdString(), "<b>Lab</b> & <i>co</i>");
        EXPECT_EQ(n->textLabel()->textFormat(), Qt::PlainText);
    }
    // They go by themselves after their life time and the fade-out.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return notices().empty(); }));
}

TEST(NotificationTest, FadesInThenOutAndAnnouncesItsEndToTheGroup) {
    apptest::ProgramHome home;
    testsupport::qt::AnimationClock clock;
    NotificationGroup group(nullptr);
    auto* first = new Notification(-1.0, nullptr);
    // Not closed by the test, and still in the layout after all 1050 ms the clock is advanced.
    auto* second = new Notification(-1.0, nullptr);
    group.addNotification(first);
    group.addNotification(second);
    ASSERT_EQ(group.layout()->count(), 2);
    EXPECT_EQ(group.layout()->itemAt(0)->widget(), first);
    EXPECT_EQ(first->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(first->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    // Returns -1.0, which is no valid opacity, when the notice has no effect, so "no effect" and
    // "fully transparent" stay distinct.
    const auto opacity = [](Notification* n) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(n->graphicsEffect());
        return effect == nullptr ? -1.0 : effect->opacity();
    };
    // Fading in, then drawn without an effect once its 200 ms have passed.
    EXPECT_DOUBLE_EQ(opacity(first), 0.01);
    // Half of the 200 ms fade, so the value must lie strictly between the two ends; the next step
    // takes the total to 300 ms, past the end.
    clock.advance(std::chrono::milliseconds(100));
    const double fadingIn = opacity(first);
    EXPECT_GT(fadingIn, 0.01);
    EXPECT_LT(fadingIn, 0.99);
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(opacity(first), -1.0);

    // Fading out, then announced and taken out of the group once its 500 ms
    // have passed.
    int closed = 0;
    QObject::connect(first, &Notification::closed, [&](Notification* n) {
        EXPECT_EQ(n, first);
        ++closed;
    });
    first->close();
    EXPECT_DOUBLE_EQ(opacity(first), 0.99);
    clock.advance(std::chrono::milliseconds(250));
    const double fadingOut = opacity(first);
    EXPECT_GT(fadingOut, 0.01);
    EXPECT_LT(fadingOut, 0.99);
    // Halfway through the fade-out the notice is neither announced as closed nor removed, so its
    // place in the layout is kept until the end.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(group.layout()->count(), 2);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(group.layout()->count(), 1);
    EXPECT_EQ(group.layout()->itemAt(0)->widget(), second);
    // Taken while the object still exists, as QPointer can only track a live one; it turns null
    // once the notice is deleted, which needs the event loop.
    QPointer<Notification> gone(first);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return gone.isNull(); }));
}

}  // namespace
