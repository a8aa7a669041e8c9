/*
 * Checks how a job record is filled from JSON, with the update reached through JobPrivate. Most
 * tests take a fresh copy of one valid record, change a member or two, apply it and compare both
 * the job and the captured log. Two kinds of fault are kept apart: an unknown state or conclusion
 * text throws and leaves the job as it was, while other faults are logged or given a fallback and
 * the remaining members still apply. Scan points differ from the other members in that they add up
 * over updates.
 */
#include <gtest/gtest.h>

#include <brindlex/job.h>

#include <functional>
#include <set>
#include <stdexcept>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include "job_private.h"

namespace {

using testsupport::parseJson;

using brindlex::Job;
using brindlex::JobPrivate;

// A null conclusion and a null failure belong to a valid record: applying this text logs nothing.
const char* const kJobJson = R"({
    "id": 7, "name": "cube.zaziv", "state": "RUNNING", "conclusion": null,
    "machine_name": "Corvela2:COM3", "profile_name": "Corvela2",
    "progress": {"name": "slice", "progress": 40},
    "failure": null, "type": "SLICE_JOB"
})";

// Parses anew on each call, so a test can change its copy without touching the next one.
Json::Value jobJson() { return parseJson(kJobJson); }

void update(Job& job, const Json::Value& json) { JobPrivate::of(job).updateFromJson(json); }

TEST(JobTest, FullUpdateFillsEveryMember) {
    testsupport::LogCapture log;
    Job job(3);
    // Before any update only the id is set; the rest holds defaults, with -1 as the failure code.
    EXPECT_EQ(job.id(), 3);
    EXPECT_EQ(job.state(), brindlex::PENDING);
    EXPECT_EQ(job.conclusion(), brindlex::NO_CONCLUSION);
    EXPECT_EQ(job.type(), Job::INVALID_JOB_TYPE);
    EXPECT_EQ(job.failure().code, -1);

    update(job, jobJson());
    EXPECT_EQ(log.count(), 0u);
    EXPECT_EQ(job.id(), 7);
    EXPECT_EQ(job.name(), "cube.zaziv");
    EXPECT_EQ(job.state(), brindlex::RUNNING);
    EXPECT_EQ(job.conclusion(), brindlex::NO_CONCLUSION);
    EXPECT_EQ(job.machineName(), brindlex::MachineName("Corvela2:COM3"));
    EXPECT_EQ(job.profileName(), brindlex::MachineName("Corvela2"));
    EXPECT_EQ(job.progress().name, "slice");
    EXPECT_EQ(job.progress().progress, 40);
    EXPECT_FALSE(job.hasFailure());
    EXPECT_EQ(job.type(), Job::SLICE_JOB);

    // The second update goes to the same job, so the members have to move from their earlier
    // values, and the failure has to appear where there was none.
    Json::Value json = jobJson();
    json["state"] = "STOPPED";
    json["conclusion"] = "FAILED";
    json["failure"] = parseJson(R"({"exception": "SlicerError", "code": 3, "slicerlog": "log"})");
    update(job, json);
    EXPECT_EQ(job.state(), brindlex::STOPPED);
    EXPECT_EQ(job.conclusion(), brindlex::FAILED);
    EXPECT_TRUE(job.hasFailure());
    EXPECT_EQ(job.failure().exception, "SlicerError");
    EXPECT_EQ(job.failure().code, 3);
    EXPECT_EQ(job.failure().slicerlog, "log");
}

// A record with members missing or wrong and one member nested deep: each
// fault gets its entry, and the record is shown once, cut to a bounded
// excerpt.
TEST(JobTest, AFaultyDeepRecordIsLoggedOnceAndBounded) {
    const std::string deep = testsupport::deeplyNested(900);
    // Name, state and type are missing, while progress and failure are present with the wrong
    // type. The nested member has a key the job does not ask for and matters only for the size of
    // the logged record.
    const Json::Value record =
        parseJson(R"({"id": 7, "progress": "x", "failure": 1, "zzz": )" + deep + "}");
    testsupport::LogCapture log;
    Job job(7);
    update(job, record);
    for (const char* problem :
         {"Missing or invalid name in job: ", "Missing or invalid state in job: ",
          "error in job info: ", "job type field missing"}) {
        EXPECT_TRUE(log.hasMessageStartingWith(problem)) << problem;
    }
    // One entry for the progress that is text and one for the failure that is a number.
    EXPECT_EQ(log.messagesContaining("error in job info: ").size(), 2u);
    // JsonCpp writes object members in key order, so "zzz" comes last and the cut falls inside its
    // brackets. Finding this text in a single message shows that the other entries do not repeat
    // the record.
    const auto shown = log.messagesContaining(R"("zzz":[[[)");
    ASSERT_EQ(shown.size(), 1u);
    // The excerpt has to end in this mark, so a reader can tell that the record went on.
    EXPECT_EQ(shown[0].substr(shown[0].size() - 4), " ...");
    // Bounds all entries together, so a faulty record sent again and again cannot flood the log
    // with its full text.
    EXPECT_LT(log.text().size(), 4096u);
}

TEST(JobTest, StateAndConclusionTexts) {
    struct Case {
        const char* state;
        const char* conclusion;  // JSON text; null: member left out
        brindlex::JobState wantState;
        brindlex::JobConclusion wantConclusion;
    };
    const Case cases[] = {
        {"PENDING", "null", brindlex::PENDING, brindlex::NO_CONCLUSION},
        {"RUNNING", nullptr, brindlex::RUNNING, brindlex::NO_CONCLUSION},
        {"STOPPED", "\"ENDED\"", brindlex::STOPPED, brindlex::ENDED},
        {"STOPPED", "\"FAILED\"", brindlex::STOPPED, brindlex::FAILED},
        {"STOPPED", "\"CANCELED\"", brindlex::STOPPED, brindlex::CANCELED},
    };
    for (const Case& c : cases) {
        Job job(1);
        Json::Value json = jobJson();
        json["state"] = c.state;
        // Removed first and put back only if the case has a text, so that a null pointer tests a
        // record without the member.
        json.removeMember("conclusion");
        if (c.conclusion) json["conclusion"] = parseJson(c.conclusion);
        update(job, json);
        EXPECT_EQ(job.state(), c.wantState) << c.state;
        EXPECT_EQ(job.conclusion(), c.wantConclusion) << (c.conclusion ? c.conclusion : "-");
    }

    // Unknown texts raise and leave the record as it was.
    for (const char* member : {"state", "conclusion"}) {
        Job job(1);
        update(job, jobJson());
        Json::Value json = jobJson();
        // The known texts are in capitals, so "stopped" also shows that the comparison minds case.
        json[member] = "stopped";
        // A valid change beside the bad one: if the update were applied in part before it threw,
        // the new name would show below.
        json["name"] = "changed";
        try {
            update(job, json);
            FAIL() << member;
        } catch (const std::invalid_argument& error) {
            // The message has to quote the refused text, or the sender's mistake could not be
            // found from it.
            EXPECT_NE(std::string(error.what()).find("stopped"), std::string::npos);
        }
        EXPECT_EQ(job.name(), "cube.zaziv") << member;
        EXPECT_EQ(job.state(), brindlex::RUNNING) << member;
    }
}

// A job reported as running but without progress counts as not started yet. A stopped job stays
// stopped, since going back to pending would hide that it has ended.
TEST(JobTest, MissingProgressMeansPendingUnlessStopped) {
    const std::pair<const char*, brindlex::JobState> cases[] = {
        {"RUNNING", brindlex::PENDING},
        {"STOPPED", brindlex::STOPPED},
        {"PENDING", brindlex::PENDING},
    };
    for (const auto& c : cases) {
        // Leaving the member out and sending null have to give the same state.
        for (const char* progress : {"absent", "null"}) {
            Job job(1);
            Json::Value json = jobJson();
            json["state"] = c.first;
            json.removeMember("progress");
            if (std::string(progress) == "null") json["progress"] = Json::Value();
            update(job, json);
            EXPECT_EQ(job.state(), c.second) << c.first << " with progress " << progress;
        }
    }
}

TEST(JobTest, PointsAccumulateAndBadPointsAreSkipped) {
    testsupport::LogCapture log;
    Job job(1);
    Json::Value json = jobJson();
    json["type"] = "SCAN_JOB";
    json["progress"] =
        parseJson(R"({"name": "scan", "progress": 10, "points": [[1,2,3,0,0,1], [4,5,6,0,1,0]]})");
    update(job, json);
    update(job, json);
    // Each update brings two points and the same record is applied twice: 2 + 2 = 4, with no check
    // for duplicates.
    ASSERT_EQ(job.progress().points.size(), 4u);
    EXPECT_EQ(job.progress().points[1], (brindlex::ScanPoint{4, 5, 6, 0, 1, 0}));
    EXPECT_EQ(log.count(), 0u);
    // A refused update adds no points; a later one still appends to all.
    Json::Value refused = json;
    // The refused record still carries its two points. Had they been stored before the state was
    // checked, the count would be 6.
    refused["state"] = "SLEEPING";
    EXPECT_THROW(update(job, refused), std::invalid_argument);
    EXPECT_EQ(job.progress().points.size(), 4u);
    for (int i = 0; i < 100; ++i) update(job, json);
    // 4 points from before plus 100 updates of 2 each make 204, so index 203 is the second point
    // of the last update.
    ASSERT_EQ(job.progress().points.size(), 204u);
    EXPECT_EQ(job.progress().points[0], (brindlex::ScanPoint{1, 2, 3, 0, 0, 1}));
    EXPECT_EQ(job.progress().points[203], (brindlex::ScanPoint{4, 5, 6, 0, 1, 0}));

    struct Case {
        const char* points;
        std::size_t added;
        const char* logged;
    };
    // A point needs six numbers. A bad one is dropped alone and its good neighbour kept, as in the
    // first three cases. 6.5 passes where the text "6" does not, and 1e300 is refused although it
    // is a number, so size counts as well as type. An object is not taken for an array, even with
    // "0" as its key.
    const Case cases[] = {
        {"[[1,2,3,4,5,6], 7]", 1, "job points element not an array: "},
        {"[[1,2,3,4,5], [1,2,3,4,5,6]]", 1, "job point has wrong dimension: "},
        {"[[1,2,3,4,5,\"6\"], [1,2,3,4,5,6.5]]", 1, "job coord has wrong type: "},
        {"[[1,2,3,4,5,1e300]]", 0, "job coord has wrong type: "},
        {"{\"0\": [1,2,3,4,5,6]}", 0, "job points field not an array: "},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture caseLog;
        // Starts with two points, so the sum below also shows that parsing appends and does not
        // replace.
        brindlex::ScanPointCloud points(2);
        JobPrivate::parsePointCloud(points, parseJson(c.points));
        EXPECT_EQ(points.size(), 2 + c.added) << c.points;
        EXPECT_TRUE(caseLog.hasMessageStartingWith(c.logged)) << c.points;
    }
}

// Every member given a value of the wrong type: the update logs an error and
// the member keeps its value, except where a bad value has a meaning of its
// own (names become invalid, an exception that is not text becomes empty).
TEST(JobTest, MistypedMembers) {
    struct Case {
        const char* member;
        const char* badValue;
        std::function<bool(const Job&)> holds;
        const char* logged;  // null: nothing logged
    };
    // 1e12 is a number but too large for a 32-bit int, so it is refused like a text. A bad name or
    // percentage leaves the old progress in place, yet bad points cost only the points: 50 is
    // still taken. A type that is not text keeps SLICE_JOB, whereas an unknown type text turns it
    // into INVALID_JOB_TYPE.
    const Case cases[] = {
        {"id", "\"7\"", [](const Job& j) { return j.id() == 7; }, "Missing or invalid id in job: "},
        {"id", "1e12", [](const Job& j) { return j.id() == 7; }, "Missing or invalid id in job: "},
        {"name", "3", [](const Job& j) { return j.name() == "cube.zaziv"; },
         "Missing or invalid name in job: "},
        {"state", "1", [](const Job& j) { return j.state() == brindlex::RUNNING; },
         "Missing or invalid state in job: "},
        {"conclusion", "2", [](const Job& j) { return j.conclusion() == brindlex::NO_CONCLUSION; },
         "Invalid conclusion in job: "},
        {"machine_name", "5", [](const Job& j) { return !j.machineName().valid(); }, nullptr},
        {"profile_name", "[]", [](const Job& j) { return !j.profileName().valid(); }, nullptr},
        {"progress", "\"half\"", [](const Job& j) { return j.progress().progress == 40; },
         "error in job info: "},
        {"progress", R"({"name": "slice", "progress": "50"})",
         [](const Job& j) { return j.progress().progress == 40; }, "error in job info: "},
        {"progress", R"({"name": 1, "progress": 50})",
         [](const Job& j) { return j.progress().name == "slice"; }, "error in job info: "},
        {"progress", R"({"name": "x", "progress": 50, "points": 3})",
         [](const Job& j) { return j.progress().progress == 50; },
         "job points field not an array: "},
        {"failure", "\"bad\"", [](const Job& j) { return !j.hasFailure(); }, "error in job info: "},
        {"failure", R"({"exception": "E", "code": "3", "slicerlog": ""})",
         [](const Job& j) { return !j.hasFailure(); }, "error in job info: "},
        {"failure", R"({"exception": "E", "code": 3, "slicerlog": 1})",
         [](const Job& j) { return !j.hasFailure(); }, "error in job info: "},
        {"failure", R"({"code": 3, "slicerlog": ""})", [](const Job& j) { return !j.hasFailure(); },
         "error in job info: "},
        {"failure", R"({"exception": 5, "code": 3, "slicerlog": "s"})",
         [](const Job& j) { return j.hasFailure() && j.failure().exception.empty(); }, nullptr},
        {"type", "4", [](const Job& j) { return j.type() == Job::SLICE_JOB; },
         "job type field not a string"},
        {"type", "\"FLY_JOB\"", [](const Job& j) { return j.type() == Job::INVALID_JOB_TYPE; },
         "job type invalid value: FLY_JOB"},
    };
    for (const Case& c : cases) {
        Job job(1);
        testsupport::LogCapture log;
        // Applies the valid record first, so that "keeps its value" can be told from "was never
        // set", and checks that it logs nothing, so later entries come from the bad member.
        update(job, jobJson());
        ASSERT_EQ(log.count(), 0u);
        Json::Value json = jobJson();
        json[c.member] = parseJson(c.badValue);
        update(job, json);
        EXPECT_TRUE(c.holds(job)) << c.member << " = " << c.badValue;
        if (c.logged) {
            EXPECT_TRUE(log.hasMessageStartingWith(c.logged)) << c.member << " = " << c.badValue;
        } else {
            EXPECT_EQ(log.count(), 0u) << c.member << " = " << c.badValue;
        }
    }

    testsupport::LogCapture log;
    Job job(1);
    update(job, jobJson());
    Json::Value json = jobJson();
    // A missing type is logged, but the job keeps the type it learned earlier.
    json.removeMember("type");
    update(job, json);
    EXPECT_EQ(job.type(), Job::SLICE_JOB);
    EXPECT_TRUE(log.hasMessageStartingWith("job type field missing"));
    // Records that are not objects must neither throw nor change the id.
    for (const char* text : {"[]", "null", "7"}) {
        update(job, parseJson(text));
        EXPECT_EQ(job.id(), 7);
    }
}

TEST(JobTest, CopiesAreDeepAndOrderById) {
    Job job(1);
    Json::Value json = jobJson();
    json["progress"]["points"] = parseJson("[[1,2,3,4,5,6]]");
    update(job, json);
    // Copied while the job holds one point; the next update adds a second to the original only.
    Job copy = job;
    update(job, json);
    EXPECT_EQ(copy.progress().points.size(), 1u);
    EXPECT_EQ(job.progress().points.size(), 2u);

    // Neither Job(5) orders before the other, so the set keeps one of them and puts id 2 first.
    std::set<Job> jobs{Job(5), Job(2), Job(5)};
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs.begin()->id(), 2);
    EXPECT_EQ(Job::kInvalidID, -1);
}

TEST(JobTest, TypeDisplayTexts) {
    EXPECT_EQ(brindlex::jobTypeToHumanString(Job::PRINT_JOB), "Print");
    EXPECT_EQ(brindlex::jobTypeToHumanString(Job::PRINT_TO_FILE_JOB), "Print to file");
    EXPECT_EQ(brindlex::jobTypeToHumanString(Job::SLICE_JOB), "Slice");
    EXPECT_EQ(brindlex::jobTypeToHumanString(Job::TURNTABLE_CALIBRATION_JOB),
              "Turntable calibration");
    // A value without a text of its own falls back to the general word.
    EXPECT_EQ(brindlex::jobTypeToHumanString(static_cast<Job::Type>(42)), "Job");
}

}  // namespace
