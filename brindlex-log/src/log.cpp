#include "brindlex/log.h"

#include <atomic>
#include <stdexcept>

#include "brindlex/in_memory_log.h"
#include "brindlex/on_disk_log.h"

namespace brindlex {

namespace {

Log* startupLog() {
    // Kept for the life of the process, also after another log is installed:
    // entries made before a program installs its own log stay here and can
    // be handed over later. Never destroyed, so logging during exit is safe.
    static Log* const log = new InMemoryLog;
    return log;
}

std::atomic<Log*>& globalLogSlot() {
    static std::atomic<Log*> slot{startupLog()};
    return slot;
}

std::atomic<int>& thresholdSlot() {
    static std::atomic<int> threshold{Log::INFO};
    return threshold;
}

// Creates the start-up memory log when the library is loaded.
const bool kGlobalLogReady = globalLogSlot().load() != nullptr;

}  // namespace

Log::Metadata::Metadata(Severity severity, const char* file, const char* function,
                        unsigned int line, std::int64_t time)
    : severity(severity), file(file), function(function), line(line), time(time) {}

Log::NullStream::NullStream() : std::ostream(nullptr) {}

Log::~Log() = default;

void Log::flushTo(Log*) {}

std::ostream& Log::nullStream() {
    // One per thread: even a stream that discards everything changes its own
    // state flags while it is written to.
    static thread_local NullStream stream;
    return stream;
}

std::ostream& Log::appendToGlobalLog(const Metadata& metadata) {
    return globalLogSlot().load()->append(metadata);
}

void Log::setGlobalLog(Log* log, Flush flush) {
    (void)kGlobalLogReady;
    if (log == nullptr) {
        BRINDLEX_LOG_ERROR << "Cannot set NULL log" << std::endl;
        return;
    }
    Log* current = globalLogSlot().load();
    if (flush == FLUSH && current != log) {
        current->flushTo(log);
    }
    globalLogSlot().store(log);
}

Log* Log::globalLog() { return globalLogSlot().load(); }

void Log::setGlobalLogThreshold(Severity threshold) { thresholdSlot().store(threshold); }

Log::Severity Log::globalLogThreshold() { return static_cast<Severity>(thresholdSlot().load()); }

bool Log::isLogged(Severity severity) {
    return static_cast<int>(severity) <= thresholdSlot().load();
}

std::string severityName(Log::Severity severity) {
    switch (severity) {
        case Log::ERROR:
            return "error";
        case Log::INFO:
            return "info";
        case Log::SPAM:
            return "spam";
    }
    throw std::runtime_error("Invalid severity type");
}

Log* createOnDiskLog(const std::string& path) { return new OnDiskLog(path); }

}  // namespace brindlex
