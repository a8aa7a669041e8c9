/*
 * Serves one listening socket from a background thread and hands accepted connections to a
 * callback. start() opens the socket and launches run(), which sleeps in poll() on the socket and
 * on a pipe. stop() and setRefuse() change flags under the mutex and write a byte to that pipe to
 * wake the thread. While the thread runs, only it opens or closes fd_, so the descriptor does not
 * vanish under its poll(). stop() therefore joins the thread before closing what start() opened.
 */
#include "listener.h"

#include "log.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace standin {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Binds to the loopback address whatever address.host says, and writes the bound port back into
// address. With port 0 the system picks one, say 40001; reopening after a refusal then asks for
// 40001 again, so clients keep their address.
int openTcp(ListenAddress& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(systemError("cannot create a socket"));
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<std::uint16_t>(address.port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(fd, 64) != 0) {
        // The message is built before close(), which may overwrite errno.
        const std::string message = systemError("cannot listen on " + address.toString());
        ::close(fd);
        throw std::runtime_error(message);
    }
    socklen_t length = sizeof in;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length);
    address.port = ntohs(in.sin_port);
    return fd;
}

int openLocal(const ListenAddress& address) {
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    // The comparison leaves a byte for the terminating zero: with a 108-byte sun_path, the longest
    // path accepted has 107 bytes.
    if (address.path.size() >= sizeof un.sun_path) {
        throw std::runtime_error("cannot listen on " + address.toString() +
                                 ": the path is too long for a local socket");
    }
    std::memcpy(un.sun_path, address.path.c_str(), address.path.size() + 1);
    struct stat info {};
    // bind() fails when the path exists, so a leftover socket file has to go first. lstat() does
    // not follow links, so a symbolic link counts as "not a socket" and is left alone.
    if (::lstat(address.path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            throw std::runtime_error("cannot listen on " + address.toString() +
                                     ": the path exists and is not a socket");
        }
        // A socket file nobody answers on is left over from an earlier run.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered =
            probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&un), sizeof un) == 0;
        if (probe >= 0) {
            ::close(probe);
        }
        if (answered) {
            throw std::runtime_error("cannot listen on " + address.toString() +
                                     ": something already answers there");
        }
        ::unlink(address.path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(systemError("cannot create a socket"));
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
        const std::string message = systemError("cannot listen on " + address.toString());
        ::close(fd);
        throw std::runtime_error(message);
    }
    // Only this user may talk to the stand-in.
    ::chmod(address.path.c_str(), 0600);
    // Connections are refused until listen(), which is why the mode is set before it. On failure
    // the file is removed as well, since the bind() above created it.
    if (::listen(fd, 64) != 0) {
        const std::string message = systemError("cannot listen on " + address.toString());
        ::close(fd);
        ::unlink(address.path.c_str());
        throw std::runtime_error(message);
    }
    return fd;
}

// Opens a listening socket; throws std::runtime_error.
int openListener(ListenAddress& address) {
    return address.kind == ListenAddress::Kind::Tcp ? openTcp(address) : openLocal(address);
}

// Does nothing when fd is already negative, so stop() after a refusal does not unlink a path that
// another process may have taken meanwhile.
void closeListener(int& fd, const ListenAddress& address) {
    if (fd < 0) {
        return;
    }
    ::close(fd);
    fd = -1;
    if (address.kind == ListenAddress::Kind::Unix) {
        ::unlink(address.path.c_str());
    }
}

}  // namespace

Listener::Listener(Accepted accepted) : accepted_(std::move(accepted)) {}

// Destroying a std::thread that is still joinable would end the program, so the thread is joined
// here at the latest.
Listener::~Listener() { stop(); }

void Listener::start(const ListenAddress& requested) {
    std::lock_guard<std::mutex> lock(mutex_);
    address_ = requested;
    fd_ = openListener(address_);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        closeListener(fd_, address_);
        throw std::runtime_error(systemError("cannot create a pipe"));
    }
    spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    running_ = true;
    stopRequested_ = false;
    refuseWanted_ = false;
    // The mutex is still held, so run() begins its work only after start() has returned.
    thread_ = std::thread([this] { run(); });
}

void Listener::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) {
            return;
        }
        stopRequested_ = true;
        const char byte = 0;
        (void)!::write(wakePipe_[1], &byte, 1);
    }
    // Joined without holding the mutex, because run() needs it to see stopRequested_ and return.
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    closeListener(fd_, address_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    wakePipe_[0] = wakePipe_[1] = -1;
    if (spare_ >= 0) {
        ::close(spare_);
        spare_ = -1;
    }
    running_ = false;
}

ListenAddress Listener::address() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return address_;
}

void Listener::setRefuse(bool refuse) {
    std::unique_lock<std::mutex> lock(mutex_);
    refuseWanted_ = refuse;
    if (!running_) {
        return;
    }
    // Requests are numbered so that a caller can tell when its own is done. If requests 4 and 5
    // arrive before the thread wakes, it applies the latest refuseWanted_ once and sets applied_
    // to 5, which releases both callers.
    const long request = ++request_;
    const char byte = 0;
    (void)!::write(wakePipe_[1], &byte, 1);
    changed_.wait(lock, [&] { return applied_ >= request || stopRequested_; });
    if (!error_.empty()) {
        throw std::runtime_error(error_);
    }
}

void Listener::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopRequested_) {
            return;
        }
        if (applied_ != request_) {
            error_.clear();
            if (refuseWanted_) {
                closeListener(fd_, address_);
            } else if (fd_ < 0) {
                try {
                    fd_ = openListener(address_);
                } catch (const std::exception& e) {
                    // fd_ stays -1, so the thread goes on with the pipe alone, and a later
                    // setRefuse(false) tries to open the socket again.
                    error_ = e.what();
                }
            }
            applied_ = request_;
            changed_.notify_all();
        }
        // A byte written before poll() starts stays in the pipe, so a wake-up between the unlock
        // and the poll() is not lost.
        pollfd fds[2] = {{wakePipe_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
        const nfds_t count = fd_ >= 0 ? 2 : 1;
        lock.unlock();
        const int ready = ::poll(fds, count, -1);
        lock.lock();
        if (ready < 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[64];
            (void)!::read(wakePipe_[0], buffer, sizeof buffer);
        }
        if (count == 2 && (fds[1].revents & POLLIN) && fd_ >= 0) {
            // The callback runs without the mutex, so it may call address(). It must not call
            // setRefuse() or stop(), which wait for this very thread.
            lock.unlock();
            acceptOne();
            lock.lock();
        }
    }
}

void Listener::acceptOne() {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
            // Out of descriptors: take the waiting connection with the spare
            // one and close it, rather than leave it waiting for ever.
            ::close(spare_);
            // Closing the spare has freed one descriptor, which this call can use.
            const int refused = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (refused >= 0) {
                ::close(refused);
            }
            // If this fails, spare_ becomes -1 and the next shortage takes the sleeping branch
            // below.
            spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            logLine("refused a connection: no file descriptor left");
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Nothing to refuse it with: give the open connections time to
            // end instead of spinning on the waiting one.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return;
    }
    if (address_.kind == ListenAddress::Kind::Tcp) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    try {
        // The callback owns fd from this call on. Its exception is caught because one leaving the
        // thread function would end the program.
        accepted_(fd);
    } catch (const std::exception& e) {
        logLine(std::string("refused a connection: ") + e.what());
    }
}

}  // namespace standin
