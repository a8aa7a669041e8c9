#pragma once

#include <brindlex/log.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One entry of the log as its writer made it.
struct LogEntry {
    brindlex::Log::Severity severity;
    std::string message;  // without the closing line end
    bool lineEnded;       // the writer ended it with a line end, as it should
};

// Collects what is written to the brindlex global log while it lives: it
// installs a capturing log with the threshold at SPAM and puts the previous
// log and threshold back when it goes. Thread-safe: entries of every thread
// are collected whole, in the order they were finished. Captures nest; the
// innermost one gets the entries.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::size_t count() const { return entries().size(); }
    // The messages alone, in order.
    std::vector<std::string> messages() const;
    // Every message followed by a line end, in order.
    std::string text() const;
    bool contains(const std::string& part) const;
    bool hasMessageStartingWith(const std::string& prefix) const;
    // The messages that hold the part.
    std::vector<std::string> messagesContaining(const std::string& part) const;
    void clear();
    // Blocks until some message holds the part; false when the time ran out.
    // Qt code that logs from its event loop: use testsupport::qt::waitUntil
    // with contains() instead.
    bool waitFor(const std::string& part,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

    class State;

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<State> outer_;
    brindlex::Log* previousLog_;
    brindlex::Log::Severity previousThreshold_;
};

}  // namespace testsupport
