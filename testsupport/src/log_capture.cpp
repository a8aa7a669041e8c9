#include <testsupport/log_capture.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

namespace testsupport {

class LogCapture::State {
public:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<LogEntry> entries;
    // Counts clear() calls, so that a writer still busy with an entry from
    // before a clear() starts a new one.
    unsigned generation = 0;
};

namespace {

using State = LogCapture::State;

// The capturing log: one for the process, never destroyed, so that a thread
// still writing an entry when a capture ends writes into valid memory.
class CapturingLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata& metadata) override;

    std::mutex mutex;
    std::shared_ptr<State> current;
};

CapturingLog& capturingLog() {
    static CapturingLog* log = new CapturingLog;
    return *log;
}

// The entry a thread is writing. A flush (std::endl) adds what was written to
// the entry; text written after a flush continues the same entry until the
// thread starts its next one.
class EntryBuffer : public std::stringbuf {
public:
    ~EntryBuffer() override { sync(); }

    void start(std::shared_ptr<State> state, brindlex::Log::Severity severity) {
        sync();
        state_ = std::move(state);
        severity_ = severity;
        index_ = kNone;
    }

protected:
    int sync() override {
        std::string text = str();
        if (text.empty() || !state_) return 0;
        str(std::string());
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (index_ == kNone || generation_ != state_->generation ||
            index_ >= state_->entries.size()) {
            index_ = state_->entries.size();
            generation_ = state_->generation;
            state_->entries.push_back({severity_, std::string(), false});
        }
        state_->entries[index_].message += text;
        state_->changed.notify_all();
        return 0;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::shared_ptr<State> state_;
    brindlex::Log::Severity severity_ = brindlex::Log::INFO;
    std::size_t index_ = kNone;
    unsigned generation_ = 0;
};

// The calling thread's entry and the stream that writes into it.
struct ThreadEntry {
    EntryBuffer buffer;
    std::ostream stream{&buffer};
};

ThreadEntry& threadEntry() {
    thread_local ThreadEntry entry;
    return entry;
}

std::ostream& CapturingLog::append(const Metadata& metadata) {
    if (!isLogged(metadata.severity)) return nullStream();
    std::shared_ptr<State> state;
    {
        std::lock_guard<std::mutex> lock(mutex);
        state = current;
    }
    if (!state) return nullStream();
    ThreadEntry& entry = threadEntry();
    entry.buffer.start(std::move(state), metadata.severity);
    entry.stream.clear();
    return entry.stream;
}

std::string withoutLineEnd(std::string message) {
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return message;
}

bool endsWithLineEnd(const std::string& message) {
    return !message.empty() && message.back() == '\n';
}

}  // namespace

LogCapture::LogCapture()
    : state_(std::make_shared<State>()),
      previousLog_(brindlex::Log::globalLog()),
      previousThreshold_(brindlex::Log::globalLogThreshold()) {
    CapturingLog& log = capturingLog();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        outer_ = log.current;
        log.current = state_;
    }
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::SPAM);
    brindlex::Log::setGlobalLog(&log, brindlex::Log::NO_FLUSH);
}

LogCapture::~LogCapture() {
    CapturingLog& log = capturingLog();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.current = outer_;
    }
    brindlex::Log::setGlobalLog(previousLog_, brindlex::Log::NO_FLUSH);
    brindlex::Log::setGlobalLogThreshold(previousThreshold_);
}

std::vector<LogEntry> LogCapture::entries() const {
    // An entry of this thread that was not ended with a line end yet.
    threadEntry().stream.flush();
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<LogEntry> result;
    result.reserve(state_->entries.size());
    for (const LogEntry& entry : state_->entries) {
        result.push_back(
            {entry.severity, withoutLineEnd(entry.message), endsWithLineEnd(entry.message)});
    }
    return result;
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> result;
    for (LogEntry& entry : entries()) result.push_back(std::move(entry.message));
    return result;
}

bool LogCapture::hasMessageStartingWith(const std::string& prefix) const {
    for (const LogEntry& entry : entries()) {
        if (entry.message.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

std::string LogCapture::text() const {
    std::string text;
    for (const LogEntry& entry : entries()) text += entry.message + "\n";
    return text;
}

bool LogCapture::contains(const std::string& part) const {
    return text().find(part) != std::string::npos;
}

std::vector<std::string> LogCapture::messagesContaining(const std::string& part) const {
    std::vector<std::string> found;
    for (const LogEntry& entry : entries()) {
        if (entry.message.find(part) != std::string::npos) found.push_back(entry.message);
    }
    return found;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->entries.clear();
    ++state_->generation;
}

bool LogCapture::waitFor(const std::string& part, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] {
        std::string text;
        for (const LogEntry& entry : state_->entries) text += withoutLineEnd(entry.message) + "\n";
        return text.find(part) != std::string::npos;
    });
}

}  // namespace testsupport
