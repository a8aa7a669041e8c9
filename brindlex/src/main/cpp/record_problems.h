#pragma once

#include <json/value.h>

#include <string>

namespace brindlex {

// The log entries about the faults of one record from the service (a printer,
// a job, a list of scan points): the first entry shows an excerpt of the
// record after its text, bounded however large or deep the record is; later
// entries refer to it. However many members of a record are wrong, the
// record is written to the log once.
class RecordProblems {
public:
    explicit RecordProblems(const Json::Value& record);

    // Logs an error: the problem ("Missing or invalid id in job: ") followed
    // by the record's excerpt, or by a reference to the entry that showed it.
    void report(const std::string& problem);

private:
    const Json::Value& record_;
    bool shown_ = false;
};

}  // namespace brindlex
