#pragma once

#include "client_connection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

// One of the stand-in's few I/O threads: waits with poll on the sockets of
// the connections given to it and serves each in turn, reading documents
// and writing what is queued.
class PollThread {
public:
    // Throws std::system_error when no thread (or wake-up descriptor) can be had.
    PollThread();
    // Ends every connection it serves.
    ~PollThread();

    PollThread(const PollThread&) = delete;
    PollThread& operator=(const PollThread&) = delete;

    // Serves the connection from now on; any thread.
    void add(std::shared_ptr<ClientConnection> connection);
    // Makes the thread look at its connections again; any thread.
    void wake();
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    int wakeFd_ = -1;
    std::atomic<bool> wakePending_{false};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::shared_ptr<ClientConnection>> incoming_;
    std::thread thread_;
};

}  // namespace standin
