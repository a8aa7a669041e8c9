#pragma once

#include "client_connection.h"
#include "poll_thread.h"

#include <standin/write_mode.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// The open connections of the stand-in, served by a small fixed set of poll
// threads, with the write mode and drop counts every connection (and every
// later one) gets.
class ConnectionSet {
public:
    static constexpr int kPollThreads = 2;
    static constexpr std::size_t kDefaultSendQueueLimit = 64u * 1024u * 1024u;

    explicit ConnectionSet(ClientConnection::Hooks& hooks);
    ~ConnectionSet();

    // Starts the poll threads; throws std::system_error when they cannot be had.
    void start();
    // Ends every connection and stops the poll threads.
    void stop();

    // Serves an accepted socket, which it takes over even when it throws
    // (then the socket is closed).
    void add(int fd);
    // Queues one document (compact JSON) to every open connection.
    void broadcast(const std::string& document);
    void setWriteMode(const WriteMode& mode);
    void setDropAfter(int received, int sent);
    // For connections accepted from now on.
    void setSendQueueLimit(std::size_t bytes);
    int openCount() const;

private:
    // Called with mutex_ held.
    void forgetEnded();

    ClientConnection::Hooks& hooks_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<PollThread>> threads_;
    std::vector<std::shared_ptr<ClientConnection>> connections_;
    int nextNumber_ = 1;
    WriteMode writeMode_;
    int dropReceived_ = 0;
    int dropSent_ = 0;
    std::size_t sendQueueLimit_ = kDefaultSendQueueLimit;
};

}  // namespace standin
