#pragma once

#include <standin/listen_address.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace standin {

// The listening socket of the stand-in and the thread that accepts on it.
// Each accepted socket is handed to the callback, which takes it over; when
// the callback throws (no resources for another client), or the process has
// no descriptor left, the new connection is refused (closed at once) with a
// log line and the others are served on. While refusing, the socket is
// closed, so nothing listens on the address.
class Listener {
public:
    using Accepted = std::function<void(int fd)>;

    explicit Listener(Accepted accepted);
    ~Listener();

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Opens the socket (port 0 picks a free port) and starts accepting.
    // Throws std::runtime_error when the address cannot be served.
    void start(const ListenAddress& requested);
    // Stops accepting and closes the socket (a local socket's file goes too).
    void stop();

    // The address served, with the real port when port 0 was asked.
    ListenAddress address() const;
    // Closes or reopens the socket and returns once that is done. Throws
    // std::runtime_error when the address cannot be listened on again.
    void setRefuse(bool refuse);

private:
    void run();
    void acceptOne();

    const Accepted accepted_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    ListenAddress address_;
    int fd_ = -1;
    // Kept open to be given up when the process runs out of descriptors, so
    // that a waiting connection can be accepted and refused.
    int spare_ = -1;
    int wakePipe_[2] = {-1, -1};
    bool running_ = false;
    bool stopRequested_ = false;
    bool refuseWanted_ = false;
    long request_ = 0;
    long applied_ = 0;
    std::string error_;
    std::thread thread_;
};

}  // namespace standin
