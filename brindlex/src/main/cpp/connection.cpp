/*
 * Wraps a connected TCP or local socket as a blocking byte stream that another thread can cancel.
 * The two connect functions create a socket, hold it in a guard while connecting, and hand it to a
 * Connection that closes it on destruction. read waits in short rounds and checks the cancelled
 * flag between them, and cancel sets that flag and wakes the reader. Failures come out as
 * exceptions, one type per step.
 */
#include <brindlex/connection.h>

#include <brindlex/host_lookup_error.h>
#include <brindlex/log.h>
#include <brindlex/socket_connect_error.h>
#include <brindlex/socket_create_error.h>
#include <brindlex/socket_read_error.h>
#include <brindlex/socket_write_error.h>

#include "platform/socket_layer.h"

namespace brindlex {

namespace {

// Longest single wait in read, and so the longest a cancellation goes unnoticed if the wake-up
// does not end the wait.
constexpr int kReadinessWaitMs = 1000;

// Closes a socket that never became a connection.
struct SocketGuard {
    platform::SocketHandle socket;
    ~SocketGuard() { platform::closeSocket(socket); }
    // Gives the socket away and leaves kInvalidSocket behind, so the guard's destructor does not
    // close a socket the Connection now owns.
    platform::SocketHandle release() {
        platform::SocketHandle s = socket;
        socket = platform::kInvalidSocket;
        return s;
    }
};

}  // namespace

Connection::Connection(int socket) : socket_(socket) {}

Connection::~Connection() { platform::closeSocket(socket_); }

std::unique_ptr<Connection> Connection::connectTcp(const std::string& host, int port) {
    SocketGuard guard{platform::createTcpSocket()};
    if (guard.socket == platform::kInvalidSocket) {
        throw SocketCreateError();
    }
    bool lookupFailed = false;
    if (!platform::connectTcp(guard.socket, host, port, &lookupFailed)) {
        if (lookupFailed) throw HostLookupError(host);
        throw SocketConnectError(host);
    }
    BRINDLEX_LOG_INFO << "Socket connected." << std::endl;
    return std::unique_ptr<Connection>(new Connection(guard.release()));
}

std::unique_ptr<Connection> Connection::connectUnix(const std::string& path) {
    SocketGuard guard{platform::createLocalSocket()};
    if (guard.socket == platform::kInvalidSocket) {
        throw SocketCreateError();
    }
    if (!platform::connectLocal(guard.socket, path)) {
        throw SocketConnectError(path);
    }
    BRINDLEX_LOG_INFO << "Socket connected." << std::endl;
    return std::unique_ptr<Connection>(new Connection(guard.release()));
}

// Returns the number of bytes read, or 0 when the stream has ended or was cancelled; isCancelled
// tells the two apart.
long Connection::read(char* buffer, std::size_t capacity) {
    while (true) {
        const platform::WaitResult result = platform::waitReadable(socket_, kReadinessWaitMs);
        if (cancelled_) return 0;
        // A timeout starts another round. Any other result goes on to receive, which reports a
        // failure itself.
        if (result != platform::WaitResult::TimedOut) break;
    }
    if (cancelled_) return 0;
    const long n = platform::receive(socket_, buffer, capacity);
    if (n < 0) {
        // An error after cancel is expected, so it counts as the end and not as a read error.
        if (cancelled_) return 0;
        throw SocketReadError();
    }
    if (n > 0) {
        BRINDLEX_LOG_SPAM << '"' << std::string(buffer, static_cast<std::size_t>(n)) << '"'
                          << std::endl;
    }
    return n;
}

void Connection::send(const std::string& text) {
    if (text.empty()) return;
    BRINDLEX_LOG_SPAM << '"' << text << '"' << std::endl;
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // The socket may take less than offered: of 10 bytes with 4 taken, the next round sends
        // the remaining 6.
        const long n = platform::sendSome(socket_, data, left);
        if (n < 0) {
            throw SocketWriteError();
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void Connection::cancel() {
    // Set before the wake-up, so the woken reader finds the flag and returns 0.
    cancelled_ = true;
    // Wake a reader that waits for data at once instead of after its wait.
    platform::stopReading(socket_);
}

bool Connection::isCancelled() const { return cancelled_; }

}  // namespace brindlex
