#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>

namespace brindlex {
namespace detail {

// One stream per writing thread. A caller writes an entry into its own
// thread's stream; when it flushes (std::endl), the collected text is handed
// to the log's commit function in one piece. Text still pending when the same
// thread starts its next entry, or when the log goes, is committed then.
class ThreadEntryStreams {
public:
    class Stream;
    using Commit = std::function<void(Stream& stream, std::string&& text)>;

    class Stream : public std::ostream {
    public:
        explicit Stream(ThreadEntryStreams* owner);

        void commitPending();

        // Free for the owning log to tie the stream to its current entry.
        void* context = nullptr;

    private:
        class Buffer : public std::stringbuf {
        public:
            explicit Buffer(Stream* stream) : stream_(stream) {}

        protected:
            int sync() override;

        private:
            Stream* stream_;
        };

        ThreadEntryStreams* owner_;
        Buffer buffer_;
    };

    explicit ThreadEntryStreams(Commit commit);
    ~ThreadEntryStreams();

    ThreadEntryStreams(const ThreadEntryStreams&) = delete;
    ThreadEntryStreams& operator=(const ThreadEntryStreams&) = delete;

    // The calling thread's stream, emptied of any earlier pending text.
    Stream& startEntry();

private:
    std::mutex mutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<Stream>> streams_;
    Commit commit_;
};

}  // namespace detail
}  // namespace brindlex
