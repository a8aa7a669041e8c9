#pragma once

#include <mutex>
#include <string>

#include <json/value.h>

#include "brindlex/job.h"

namespace brindlex {

// The data of a Job and its update from the service's JSON. The client
// reaches it through JobPrivate::of.
class JobPrivate {
public:
    struct Data {
        Job::ID id = Job::kInvalidID;
        std::string name;
        JobState state = PENDING;
        JobConclusion conclusion = NO_CONCLUSION;
        MachineName machineName;
        MachineName profileName;
        Job::Progress progress;
        bool hasFailure = false;
        Job::Failure failure;
        Job::Type type = Job::INVALID_JOB_TYPE;
    };

    explicit JobPrivate(Job::ID id);
    JobPrivate(const JobPrivate& other);

    static JobPrivate& of(Job& job) { return *job.d; }
    static const JobPrivate& of(const Job& job) { return *job.d; }

    // Fills the record from the job's JSON object. Problems are logged and
    // the record keeps what it cannot read; a state or conclusion text that is
    // not known raises std::invalid_argument, leaving the record unchanged.
    void updateFromJson(const Json::Value& json);

    // Appends the points of a JSON points array; malformed elements are
    // logged and skipped.
    static void parsePointCloud(ScanPointCloud& points, const Json::Value& json);
    // Appends, growing the storage geometrically.
    static void appendPoints(ScanPointCloud& points, const ScanPointCloud& added);

    Data data() const;
    // The progress with the points from `firstPoint` on only.
    Job::Progress progressFrom(std::size_t firstPoint) const;
    // Everything but the points, which only grow: an update copies the
    // small fields and appends the new points, so following a scan stays
    // linear in its size.
    Data dataWithoutPoints() const;

    template <typename T>
    T get(T Data::*member) const {
        std::lock_guard<std::mutex> lock(mutex);
        return current.*member;
    }

private:
    mutable std::mutex mutex;
    Data current;
};

// "PENDING", "RUNNING", "STOPPED"; other texts raise std::invalid_argument.
JobState jobStateFromString(const std::string& text);
// "ENDED", "FAILED", "CANCELED"; other texts raise std::invalid_argument.
JobConclusion jobConclusionFromString(const std::string& text);

}  // namespace brindlex
