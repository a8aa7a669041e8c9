/*
 * Writes entries to a file through per-thread streams. append() puts the header into the same
 * stream as the caller's message, so the first flush hands both to the file in one piece. Text
 * from a further flush follows without a new header.
 */
#include "brindlex/on_disk_log.h"

#include <fstream>
#include <mutex>
#include <stdexcept>

#include "ctime_text.h"
#include "thread_entry_streams.h"

namespace brindlex {

class OnDiskLog::Private {
public:
    explicit Private(const std::string& path)
        : file(path, std::ios::out | std::ios::trunc),
          streams([this](detail::ThreadEntryStreams::Stream&, std::string&& text) {
              std::lock_guard<std::mutex> lock(mutex);
              file << text;
              // Pushes the entry out to the system at once, so it can be read while the log is
              // still open.
              file.flush();
          }) {}

    std::mutex mutex;
    std::ofstream file;
    // Last, so pending entries are written before the file closes.
    detail::ThreadEntryStreams streams;
};

OnDiskLog::OnDiskLog(const std::string& path) : d(std::make_unique<Private>(path)) {
    // An ofstream reports a failed open through its state, which is turned into an exception here.
    if (!d->file) {
        throw std::runtime_error("Failed to open log file " + path);
    }
}

OnDiskLog::~OnDiskLog() = default;

std::ostream& OnDiskLog::append(const Metadata& metadata) {
    if (!isLogged(metadata.severity)) {
        return nullStream();
    }
    // Raises for an invalid severity before anything is written.
    const std::string name = severityName(metadata.severity);
    std::ostream& stream = d->streams.startEntry();
    stream << '\n'
           << metadata.file << ':' << metadata.line << ": " << name << '\n'
           << metadata.function << '\n'
           << detail::ctimeText(std::time(nullptr)) << '\n';
    return stream;
}

}  // namespace brindlex
