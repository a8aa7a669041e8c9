#pragma once

#include <memory>
#include <string>

#include <brindlex/machine_name.h>
#include <brindlex/scan_point.h>

namespace brindlex {

enum JobState : int { PENDING = 0, RUNNING = 1, STOPPED = 2 };

// How a stopped job ended; NO_CONCLUSION while it has not.
enum JobConclusion : int { ENDED = 0, FAILED = 1, CANCELED = 2, NO_CONCLUSION = 3 };

class JobPrivate;

// One service job. The client updates its records on the reader thread;
// callers get copies, and every accessor returns a consistent value.
class Job {
public:
    using ID = int;
    static constexpr ID kInvalidID = -1;

    enum Type : int {
        PRINT_JOB = 0,
        PRINT_TO_FILE_JOB = 1,
        SLICE_JOB = 2,
        JOG_JOB = 3,
        SCAN_JOB = 4,
        MESH_JOB = 5,
        CAMERA_CALIBRATION_JOB = 6,
        TURNTABLE_CALIBRATION_JOB = 7,
        INVALID_JOB_TYPE = 8,
    };

    struct Progress {
        std::string name;  // the current step
        int progress = 0;  // percent
        ScanPointCloud points;
    };

    struct Failure {
        std::string exception;
        int code = -1;
        std::string slicerlog;
    };

    explicit Job(ID id);
    Job(const Job& other);
    Job& operator=(const Job& other);
    ~Job();

    ID id() const;
    std::string name() const;
    JobState state() const;
    JobConclusion conclusion() const;
    MachineName machineName() const;
    MachineName profileName() const;
    Progress progress() const;
    // True once the service has reported a complete failure record.
    bool hasFailure() const;
    Failure failure() const;
    Type type() const;

    // Jobs order by id, so sets of jobs hold one per id.
    bool operator<(const Job& other) const { return id() < other.id(); }

private:
    friend class JobPrivate;
    std::unique_ptr<JobPrivate> d;
};

// The display text of a job type, such as "Print" or "Slice".
std::string jobTypeToHumanString(Job::Type type);

}  // namespace brindlex
