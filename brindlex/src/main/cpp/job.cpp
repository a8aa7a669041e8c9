/*
 * Keeps the record of one job and brings it up to date from the service's JSON. A Job holds its
 * own JobPrivate, and the getters read single fields from it under the record's mutex.
 * updateFromJson checks the members one after another on a copy without the points, then takes the
 * mutex once to move the stored points over, append the new ones and put the copy in place. An
 * unknown state or conclusion text leaves by an exception before that last step. Copying a Job
 * copies the whole record, points included, and the two then change independently.
 */
#include "brindlex/job.h"

#include <algorithm>
#include <stdexcept>

#include "brindlex/json_extract.h"
#include "brindlex/log.h"
#include "job_private.h"
#include "record_problems.h"

namespace brindlex {

namespace {

// The position of a name is the numeric value of its Job::Type: updateFromJson casts the matching
// index, so "SLICE_JOB" at index 2 becomes the enumerator with value 2. The order must follow the
// enumerators, and the loop there counts to 8, the number of entries.
const char* const kTypeNames[] = {"PRINT_JOB",
                                  "PRINT_TO_FILE_JOB",
                                  "SLICE_JOB",
                                  "JOG_JOB",
                                  "SCAN_JOB",
                                  "MESH_JOB",
                                  "CAMERA_CALIBRATION_JOB",
                                  "TURNTABLE_CALIBRATION_JOB"};

}  // namespace

constexpr Job::ID Job::kInvalidID;

// ---- Job -------------------------------------------------------------------

Job::Job(ID id) : d(std::make_unique<JobPrivate>(id)) {}

Job::Job(const Job& other) : d(std::make_unique<JobPrivate>(*other.d)) {}

Job& Job::operator=(const Job& other) {
    if (this != &other) {
        // The new record is complete before the old one is released, so a copy that throws leaves
        // this job as it was.
        d = std::make_unique<JobPrivate>(*other.d);
    }
    return *this;
}

// Defined here because destroying the owned record needs the full definition of JobPrivate, which
// job_private.h supplies.
Job::~Job() = default;

// Each getter locks for itself and returns a copy, so two calls in a row may straddle an update.
// Fields that must belong together have to come from one data() call.
Job::ID Job::id() const { return d->get(&JobPrivate::Data::id); }

std::string Job::name() const { return d->get(&JobPrivate::Data::name); }

JobState Job::state() const { return d->get(&JobPrivate::Data::state); }

JobConclusion Job::conclusion() const { return d->get(&JobPrivate::Data::conclusion); }

MachineName Job::machineName() const { return d->get(&JobPrivate::Data::machineName); }

MachineName Job::profileName() const { return d->get(&JobPrivate::Data::profileName); }

Job::Progress Job::progress() const { return d->get(&JobPrivate::Data::progress); }

bool Job::hasFailure() const { return d->get(&JobPrivate::Data::hasFailure); }

Job::Failure Job::failure() const { return d->get(&JobPrivate::Data::failure); }

Job::Type Job::type() const { return d->get(&JobPrivate::Data::type); }

std::string jobTypeToHumanString(Job::Type type) {
    switch (type) {
        case Job::PRINT_JOB:
            return "Print";
        case Job::PRINT_TO_FILE_JOB:
            return "Print to file";
        case Job::SLICE_JOB:
            return "Slice";
        case Job::JOG_JOB:
            return "Jog";
        case Job::SCAN_JOB:
            return "Scan";
        case Job::MESH_JOB:
            return "Mesh";
        case Job::CAMERA_CALIBRATION_JOB:
            return "Camera calibration";
        case Job::TURNTABLE_CALIBRATION_JOB:
            return "Turntable calibration";
        case Job::INVALID_JOB_TYPE:
            break;
    }
    return "Job";
}

// ---- JobPrivate ------------------------------------------------------------

JobPrivate::JobPrivate(Job::ID id) { current.id = id; }

// data() locks the other record while it is copied; the new object starts with its own unlocked
// mutex, since a std::mutex cannot be copied.
JobPrivate::JobPrivate(const JobPrivate& other) : current(other.data()) {}

JobPrivate::Data JobPrivate::data() const {
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

Job::Progress JobPrivate::progressFrom(std::size_t firstPoint) const {
    std::lock_guard<std::mutex> lock(mutex);
    Job::Progress progress;
    progress.name = current.progress.name;
    progress.progress = current.progress.progress;
    const ScanPointCloud& points = current.progress.points;
    // With 5 stored points, a firstPoint of 3 returns the last two, and 5 or more returns none.
    // The test also keeps the iterator from being moved past the end.
    if (firstPoint < points.size()) {
        progress.points.assign(points.begin() + std::ptrdiff_t(firstPoint), points.end());
    }
    return progress;
}

// A field added to Data must be copied here too: updateFromJson starts from this copy, so a
// forgotten field would fall back to its default at the next update.
JobPrivate::Data JobPrivate::dataWithoutPoints() const {
    std::lock_guard<std::mutex> lock(mutex);
    Data copy;
    copy.id = current.id;
    copy.name = current.name;
    copy.state = current.state;
    copy.conclusion = current.conclusion;
    copy.machineName = current.machineName;
    copy.profileName = current.profileName;
    copy.progress.name = current.progress.name;
    copy.progress.progress = current.progress.progress;
    copy.hasFailure = current.hasFailure;
    copy.failure = current.failure;
    copy.type = current.type;
    return copy;
}

JobState jobStateFromString(const std::string& text) {
    if (text == "PENDING") return PENDING;
    if (text == "RUNNING") return RUNNING;
    if (text == "STOPPED") return STOPPED;
    throw std::invalid_argument("Invalid job state: " + text);
}

JobConclusion jobConclusionFromString(const std::string& text) {
    if (text == "ENDED") return ENDED;
    if (text == "FAILED") return FAILED;
    if (text == "CANCELED") return CANCELED;
    throw std::invalid_argument("Invalid job conclusion: " + text);
}

void JobPrivate::updateFromJson(const Json::Value& json) {
    RecordProblems problems(json);
    if (!json.isObject()) {
        problems.report("error in job info: ");
        return;
    }
    // Work on a copy and swap it in at the end: readers never see a
    // half-updated record, and a refused state text changes nothing. The
    // points are not copied: the new ones are appended at the swap.
    Data next = dataWithoutPoints();
    ScanPointCloud addedPoints;

    const Json::Value* id = findMember(json, "id");
    if (id == nullptr || !readInt(*id, next.id)) {
        problems.report("Missing or invalid id in job: ");
    }
    const Json::Value* name = findMember(json, "name");
    if (name != nullptr && name->isString()) {
        next.name = name->asString();
    } else {
        problems.report("Missing or invalid name in job: ");
    }

    const Json::Value* state = findMember(json, "state");
    if (state != nullptr && state->isString()) {
        next.state = jobStateFromString(state->asString());
    } else {
        problems.report("Missing or invalid state in job: ");
    }

    const Json::Value* conclusion = findMember(json, "conclusion");
    if (conclusion == nullptr || conclusion->isNull()) {
        next.conclusion = NO_CONCLUSION;
    } else if (conclusion->isString()) {
        next.conclusion = jobConclusionFromString(conclusion->asString());
    } else {
        problems.report("Invalid conclusion in job: ");
    }

    const Json::Value* machineName = findMember(json, "machine_name");
    // Unlike the name, a missing or non-string machine name does not keep the earlier value: it
    // becomes a default MachineName without a log entry. The profile name below follows the same
    // rule.
    next.machineName = machineName != nullptr && machineName->isString()
                           ? MachineName(machineName->asString())
                           : MachineName();
    const Json::Value* profileName = findMember(json, "profile_name");
    next.profileName = profileName != nullptr && profileName->isString()
                           ? MachineName(profileName->asString())
                           : MachineName();

    const Json::Value* progress = findMember(json, "progress");
    if (progress != nullptr && !progress->isNull()) {
        if (progress->isObject()) {
            const Json::Value* stepName = findMember(*progress, "name");
            const Json::Value* percent = findMember(*progress, "progress");
            int value = 0;
            // Step name and percentage are taken only as a pair, so a new name is never shown with
            // an old percentage. The fraction is dropped: 42.9 is stored as 42.
            if (stepName != nullptr && stepName->isString() && percent != nullptr &&
                readTruncatedInt(*percent, value)) {
                next.progress.name = stepName->asString();
                next.progress.progress = value;
            } else {
                problems.report("error in job info: ");
            }
            // The points are read even when the name or percentage was refused, and are held apart
            // until the final swap.
            if (const Json::Value* points = findMember(*progress, "points")) {
                parsePointCloud(addedPoints, *points);
            }
        } else {
            problems.report("error in job info: ");
        }
    } else if (next.state != STOPPED) {
        next.state = PENDING;
    }

    const Json::Value* failure = findMember(json, "failure");
    if (failure != nullptr && !failure->isNull()) {
        const Json::Value* exception = findMember(*failure, "exception");
        const Json::Value* code = findMember(*failure, "code");
        const Json::Value* slicerlog = findMember(*failure, "slicerlog");
        int codeValue = 0;
        // findMember gives null for a failure that is not an object, so such a value ends in the
        // error branch. The exception only has to be present: one that is not a string is stored
        // as empty text. When nothing valid arrives, an earlier failure stays in the record.
        if (exception != nullptr && code != nullptr && readTruncatedInt(*code, codeValue) &&
            slicerlog != nullptr && slicerlog->isString()) {
            next.hasFailure = true;
            next.failure.exception = exception->isString() ? exception->asString() : std::string();
            next.failure.code = codeValue;
            next.failure.slicerlog = slicerlog->asString();
        } else {
            problems.report("error in job info: ");
        }
    }

    const Json::Value* type = findMember(json, "type");
    if (type == nullptr) {
        BRINDLEX_LOG_ERROR << "job type field missing" << std::endl;
    } else if (!type->isString()) {
        BRINDLEX_LOG_ERROR << "job type field not a string" << std::endl;
    } else {
        const std::string text = type->asString();
        // Reset first, so an unknown text ends as INVALID_JOB_TYPE, while a missing or non-string
        // type keeps the earlier one.
        next.type = Job::INVALID_JOB_TYPE;
        for (int i = 0; i < 8; ++i) {
            if (text == kTypeNames[i]) {
                next.type = static_cast<Job::Type>(i);
            }
        }
        if (next.type == Job::INVALID_JOB_TYPE) {
            BRINDLEX_LOG_ERROR << "job type invalid value: " << text << std::endl;
        }
    }

    // The lock is taken only now, so readers do not wait while the JSON is parsed.
    std::lock_guard<std::mutex> lock(mutex);
    next.progress.points = std::move(current.progress.points);
    appendPoints(next.progress.points, addedPoints);
    current = std::move(next);
}

void JobPrivate::appendPoints(ScanPointCloud& points, const ScanPointCloud& added) {
    if (added.empty()) return;
    const std::size_t needed = points.size() + added.size();
    if (points.capacity() < needed) {
        // Reserving just the needed size would reallocate at nearly every update. With 1000 points
        // at capacity 1000, adding 10 needs 1010 but reserves 2000, so the following small
        // additions copy no old points.
        points.reserve(std::max(needed, points.capacity() * 2));
    }
    points.insert(points.end(), added.begin(), added.end());
}

void JobPrivate::parsePointCloud(ScanPointCloud& points, const Json::Value& json) {
    RecordProblems problems(json);
    if (!json.isArray()) {
        problems.report("job points field not an array: ");
        return;
    }
    ScanPointCloud parsed;
    parsed.reserve(json.size());
    for (const Json::Value& element : json) {
        if (!element.isArray()) {
            problems.report("job points element not an array: ");
            continue;
        }
        // The size is checked before coords is filled, since exactly six values are read by index.
        // A refused point is left out whole, never stored in part.
        if (element.size() != 6) {
            problems.report("job point has wrong dimension: ");
            continue;
        }
        float coords[6];
        bool ok = true;
        for (Json::ArrayIndex i = 0; ok && i < 6; ++i) {
            ok = readFloat(element[i], coords[i]);
        }
        if (!ok) {
            problems.report("job coord has wrong type: ");
            continue;
        }
        parsed.push_back(
            ScanPoint{coords[0], coords[1], coords[2], coords[3], coords[4], coords[5]});
    }
    if (points.empty()) {
        points = std::move(parsed);
    } else {
        appendPoints(points, parsed);
    }
}

}  // namespace brindlex
