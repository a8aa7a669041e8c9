/*
 * Logs the faults of one record, with its excerpt in the first entry only.
 */
#include "record_problems.h"

#include "brindlex/json_extract.h"
#include "brindlex/log.h"

namespace brindlex {

// Only a reference is kept, so the record must outlive this object.
RecordProblems::RecordProblems(const Json::Value& record) : record_(record) {}

void RecordProblems::report(const std::string& problem) {
    if (shown_) {
        BRINDLEX_LOG_ERROR << problem << "(the record is shown above)" << std::endl;
        return;
    }
    shown_ = true;
    BRINDLEX_LOG_ERROR << problem << excerptText(record_) << std::endl;
}

}  // namespace brindlex
