/*
 * Stores an entry's header when append() runs and adds its text when the writing thread flushes.
 * The stream's context pointer links the two steps, so a further flush extends the same entry.
 */
#include "brindlex/in_memory_log.h"

#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "thread_entry_streams.h"

namespace brindlex {

namespace {

struct Entry {
    explicit Entry(const Log::Metadata& metadata) : metadata(metadata) {}

    Log::Metadata metadata;
    std::string text;
};

}  // namespace

class InMemoryLog::Private {
public:
    Private()
        : streams([this](detail::ThreadEntryStreams::Stream& stream, std::string&& text) {
              std::lock_guard<std::mutex> lock(mutex);
              auto* entry = static_cast<Entry*>(stream.context);
              if (entry != nullptr) {
                  entry->text += text;
              }
          }) {}

    mutable std::mutex mutex;
    // A list keeps its elements in place as it grows, so the context pointers stay valid.
    std::list<Entry> entries;
    // Destroyed first as the last member, while the mutex and the entries its final commit uses
    // still exist.
    detail::ThreadEntryStreams streams;
};

InMemoryLog::InMemoryLog() : d(std::make_unique<Private>()) {}

InMemoryLog::~InMemoryLog() = default;

std::ostream& InMemoryLog::append(const Metadata& metadata) {
    if (!isLogged(metadata.severity)) {
        return nullStream();
    }
    // Must come before the lock: it may commit the thread's previous text, which takes the same
    // mutex.
    detail::ThreadEntryStreams::Stream& stream = d->streams.startEntry();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->entries.emplace_back(metadata);
    stream.context = &d->entries.back();
    return stream;
}

void InMemoryLog::flushTo(Log* other) {
    if (other == nullptr || other == this) {
        return;
    }
    // Replaying copies keeps this log unlocked while the other one writes.
    std::vector<std::pair<Metadata, std::string>> copies;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        copies.reserve(d->entries.size());
        for (const Entry& entry : d->entries) {
            copies.emplace_back(entry.metadata, entry.text);
        }
    }
    for (const auto& copy : copies) {
        other->append(copy.first) << copy.second << std::flush;
    }
}

std::size_t InMemoryLog::size() const {
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->entries.size();
}

}  // namespace brindlex
