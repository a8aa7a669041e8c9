/*
 * Collects text in one string buffer per thread; flushing a stream reaches Buffer::sync(), which
 * passes the text to the owner's commit function.
 */
#include "thread_entry_streams.h"

namespace brindlex {
namespace detail {

ThreadEntryStreams::Stream::Stream(ThreadEntryStreams* owner)
    : std::ostream(nullptr), owner_(owner), buffer_(this) {
    // The base class is built before buffer_, so the buffer is attached here; this also clears the
    // error state caused by the null buffer.
    rdbuf(&buffer_);
}

void ThreadEntryStreams::Stream::commitPending() {
    std::string text = buffer_.str();
    if (text.empty()) {
        return;
    }
    buffer_.str(std::string());
    owner_->commit_(*this, std::move(text));
}

int ThreadEntryStreams::Stream::Buffer::sync() {
    stream_->commitPending();
    return 0;
}

ThreadEntryStreams::ThreadEntryStreams(Commit commit) : commit_(std::move(commit)) {}

ThreadEntryStreams::~ThreadEntryStreams() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : streams_) {
        entry.second->commitPending();
    }
}

ThreadEntryStreams::Stream& ThreadEntryStreams::startEntry() {
    Stream* stream = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A thread id can be reused after its thread ends; the newcomer then inherits the old
        // stream, and its leftover text is committed below.
        std::unique_ptr<Stream>& slot = streams_[std::this_thread::get_id()];
        if (!slot) {
            slot = std::make_unique<Stream>(this);
        }
        stream = slot.get();
    }
    // Only this thread touches its stream, so no lock is needed from here.
    stream->commitPending();
    stream->clear();
    return *stream;
}

}  // namespace detail
}  // namespace brindlex
