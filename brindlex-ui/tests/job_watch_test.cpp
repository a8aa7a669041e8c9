#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include "service_fixture.h"

#include <brindlex-ui/service/job_watch.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The watch's signals in order, as "changed 7", "ended 7", ...
Events* record(brindlex::JobWatch& watch) {
    // The list lives on the heap and is freed when the watch is destroyed, so the reference a test
    // keeps is valid exactly as long as its watch. Call record() before setJobID(), which can emit
    // before it returns.
    auto* events = new Events;
    QObject::connect(&watch, &QObject::destroyed, [events] { delete events; });
    // Builds one slot per signal: add("ended") called with 5 appends "ended 5". The inner
    // parentheses matter, because name + " " would try to add two char pointers.
    auto add = [events](const char* name) {
        return [events, name](int id) { events->push_back(name + (" " + std::to_string(id))); };
    };
    QObject::connect(&watch, &brindlex::JobWatch::changed, add("changed"));
    QObject::connect(&watch, &brindlex::JobWatch::ended, add("ended"));
    QObject::connect(&watch, &brindlex::JobWatch::failed, add("failed"));
    QObject::connect(&watch, &brindlex::JobWatch::canceled, add("canceled"));
    return events;
}

// Job 5 is over before a test begins and job 6 is still running. The other IDs used below, 8, 9
// and 12, are unknown to the client until a notification brings them.
standin::Scenario withJobs() {
    standin::Scenario scenario = standin::Scenario::defaults();
    scenario.settings.jobStepMs = 100000;  // jobs move only when the test says
    scenario.jobs.append(test::ServiceFixture::job(5, "STOPPED", "ENDED"));
    scenario.jobs.append(test::ServiceFixture::job(6, "RUNNING"));
    return scenario;
}

class JobWatchTest : public testing::Test {
protected:
    // The log is emptied after connecting, so that a message found by a test comes from the
    // watch's own work and not from the connection.
    void SetUp() override {
        fixture.connect();
        log.clear();
    }
    test::ServiceFixture fixture{withJobs()};
    testsupport::LogCapture log;
};

// No wait stands between setJobID() and the check: both signals have to be emitted inside the
// call.
TEST_F(JobWatchTest, AJobThatHasAlreadyEndedIsReportedBeforeSetReturns) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    watch.setJobID(5);
    EXPECT_EQ(events, (Events{"changed 5", "ended 5"}));
    EXPECT_NE(log.text().find("scan: set job ID 5\n"), std::string::npos);
    EXPECT_NE(log.text().find("Job 5 concluded\n"), std::string::npos);

    // Later news of the ended job is ignored, and cancelling does nothing.
    fixture.server.notify("jobchanged", test::ServiceFixture::job(5, "STOPPED", "ENDED"));
    // Emptied so that the final check sees only what cancelJob() might have sent.
    fixture.server.clearRequests();
    watch.cancelJob();
    ASSERT_TRUE(fixture.sentinel());
    EXPECT_EQ(events, (Events{"changed 5", "ended 5"}));
    EXPECT_TRUE(fixture.server.requests().empty());
}

TEST_F(JobWatchTest, FollowsAJobThroughItsStatesToOneConclusion) {
    brindlex::JobWatch watch(*fixture.service, "calibration");
    Events& events = *record(watch);
    watch.setJobID(9);  // not known yet
    EXPECT_TRUE(events.empty());
    EXPECT_NE(log.text().find("calibration: "), std::string::npos);

    auto& server = fixture.server;
    // Were the watch not to compare IDs, this would put "changed 8" in front of the expected
    // events.
    server.notify("jobadded", test::ServiceFixture::job(8, "RUNNING"));  // another job
    // One step at a time: the watch reads the record as it is when the
    // signal arrives.
    const std::vector<std::pair<Json::Value, std::size_t>> steps = {
        {test::ServiceFixture::job(9, "PENDING"), 1},
        {test::ServiceFixture::job(9, "RUNNING"), 2},
        {test::ServiceFixture::job(9, "STOPPED", "FAILED"), 4},
        {test::ServiceFixture::job(9, "STOPPED", "FAILED"), 4}};
    // Each number in the table is the total of events after that step. FAILED adds two, "changed
    // 9" and "failed 9", taking 2 to 4, and its repetition adds none. The last wait is therefore
    // satisfied at once, and it is the sentinel after the loop that gives an unwanted fifth event
    // time to show.
    bool first = true;
    for (const auto& step : steps) {
        server.notify(first ? "jobadded" : "jobchanged", step.first);
        first = false;
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= step.second; }));
    }
    ASSERT_TRUE(fixture.sentinel());
    EXPECT_EQ(events, (Events{"changed 9", "changed 9", "changed 9", "failed 9"}));
}

// The first record of job 12 comes as a change, not as an addition, and it is already final. One
// notification has to yield both events.
TEST_F(JobWatchTest, AJobSeenFirstWhenAlreadyStoppedIsConcluded) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    watch.setJobID(12);
    fixture.server.notify("jobchanged", test::ServiceFixture::job(12, "STOPPED", "CANCELED"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (Events{"changed 12", "canceled 12"}));
}

// A job that stops before its conclusion is known: the conclusion that
// comes with a later update is still reported, once.
TEST_F(JobWatchTest, AConclusionAfterTheStopIsReported) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    watch.setJobID(6);
    EXPECT_EQ(events, (Events{"changed 6"}));
    auto& server = fixture.server;
    // No conclusion is given here, so only "changed 6" follows and the count goes from 1 to 2. The
    // next record adds "changed 6" and "ended 6", making 4, and the repeated one adds nothing.
    server.notify("jobchanged", test::ServiceFixture::job(6, "STOPPED"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= 2; }));
    server.notify("jobchanged", test::ServiceFixture::job(6, "STOPPED", "ENDED"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= 4; }));
    server.notify("jobchanged", test::ServiceFixture::job(6, "STOPPED", "ENDED"));
    ASSERT_TRUE(fixture.sentinel());
    EXPECT_EQ(events, (Events{"changed 6", "changed 6", "changed 6", "ended 6"}));
}

TEST_F(JobWatchTest, CancelAsksTheServiceAndTheWatchReportsCanceled) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    watch.setJobID(6);
    EXPECT_EQ(events, (Events{"changed 6"}));
    watch.cancelJob();
    EXPECT_EQ(fixture.server.waitForRequest("canceljob").params["id"].asInt(), 6);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (Events{"changed 6", "changed 6", "canceled 6"}));
    EXPECT_NE(log.text().find("Job 6 canceled\n"), std::string::npos);
}

// A Cancel button wired to the watch: a cancel that the service refuses, and
// one made after the connection is gone, are logged with the watch's name,
// and the program goes on; after the refusal the job is still followed.
TEST_F(JobWatchTest, AFailedCancelIsLoggedAndTheProgramGoesOn) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    QPushButton cancel;
    QObject::connect(&cancel, &QPushButton::clicked, &watch, &brindlex::JobWatch::cancelJob);
    watch.setJobID(6);

    fixture.server.refuse("canceljob", "JobNotRunningError", "job 6 is not running");
    log.clear();
    // The log is read straight after the click, so the refusal must be caught and logged within
    // the slot. An exception leaving it would pass through Qt's event handling.
    cancel.click();
    EXPECT_TRUE(log.hasMessageStartingWith("scan: JsonRpcException(methodName=canceljob"))
        << log.text();
    EXPECT_TRUE(log.contains("job 6 is not running")) << log.text();
    fixture.server.notify("jobchanged", test::ServiceFixture::job(6, "STOPPED", "ENDED"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (Events{"changed 6", "changed 6", "ended 6"}));

    // Job 6 has ended by now and cancelling it would do nothing, so the watch needs a job that is
    // still open.
    watch.setJobID(9);  // a job the client does not know: not concluded
    fixture.server.stop();
    // The client has to have noticed the loss before the click, or the cancel would not test a
    // closed connection.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !fixture.service->isConnected(); }));
    // setJobID() also logs with the "scan: " prefix, which would satisfy the check below.
    log.clear();
    cancel.click();
    EXPECT_TRUE(log.contains("Canceling job 9")) << log.text();
    EXPECT_TRUE(log.hasMessageStartingWith("scan: ")) << log.text();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(JobWatchTest, ClearedWatchIgnoresNotificationsAndCancelsNothing) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    Events& events = *record(watch);
    watch.setJobID(6);
    watch.clearJobID();
    EXPECT_EQ(watch.jobID(), brindlex::Job::kInvalidID);
    EXPECT_NE(log.text().find("scan: clear job ID\n"), std::string::npos);
    // From here on a request could only come from cancelJob(), and a new event only from the job 6
    // notification. The watch must let both pass without effect.
    fixture.server.clearRequests();
    watch.cancelJob();
    fixture.server.notify("jobchanged", test::ServiceFixture::job(6, "STOPPED", "ENDED"));
    ASSERT_TRUE(fixture.sentinel());
    EXPECT_EQ(events, (Events{"changed 6"}));
    EXPECT_TRUE(fixture.server.requests().empty());
}

TEST_F(JobWatchTest, JobReturnsTheClientsRecord) {
    brindlex::JobWatch watch(*fixture.service, "scan");
    watch.setJobID(5);
    EXPECT_EQ(watch.job().id(), 5);
    EXPECT_EQ(watch.job().conclusion(), brindlex::ENDED);
}

}  // namespace
