/*
 * Wraps POSIX socket calls for TCP over IPv4 and for local sockets. A caller creates a socket,
 * connects it, waits for and exchanges bytes, then closes it; a failed connect does not close the
 * handle. Error codes go into a per-thread variable that success does not clear, so lastError
 * means something only right after a failure.
 */
#include "platform/socket_layer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brindlex {
namespace platform {

namespace {

thread_local int tlsLastError = 0;

void recordErrno() { tlsLastError = errno; }

bool connectTo(SocketHandle socket, const sockaddr* address, socklen_t length) {
    int r;
    do {
        r = ::connect(socket, address, length);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        recordErrno();
        return false;
    }
    return true;
}

}  // namespace

int startup(int, int) { return 0; }

int lastError() { return tlsLastError; }

SocketHandle createTcpSocket() {
    SocketHandle s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) recordErrno();
    return s;
}

SocketHandle createLocalSocket() {
    SocketHandle s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) recordErrno();
    return s;
}

bool connectTcp(SocketHandle socket, const std::string& host, int port, bool* lookupFailed) {
    *lookupFailed = false;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (rc != 0 || result == nullptr) {
        // getaddrinfo returns its own codes and leaves a value in errno only for EAI_SYSTEM. The
        // recorded number may therefore be an EAI code, which *lookupFailed lets the caller tell
        // from an errno value.
        tlsLastError = (rc == EAI_SYSTEM) ? errno : rc;
        *lookupFailed = true;
        return false;
    }
    sockaddr_in address;
    std::memcpy(&address, result->ai_addr, sizeof address);
    ::freeaddrinfo(result);
    // The look-up was given no service name, so the port has to be filled in here, in network byte
    // order.
    address.sin_port = htons(static_cast<uint16_t>(port));
    return connectTo(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

bool connectLocal(SocketHandle socket, const std::string& path) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the memset supplies: with the 108
    // bytes of Linux, 107 characters fit. An empty path is refused with the same code.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        tlsLastError = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return connectTo(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

WaitResult waitReadable(SocketHandle socket, int timeoutMs) {
    pollfd p;
    p.fd = socket;
    p.events = POLLIN;
    p.revents = 0;
    const int r = ::poll(&p, 1, timeoutMs);
    if (r == 0) return WaitResult::TimedOut;
    if (r < 0) {
        // A signal counts as a time-out, so the caller gets control back early instead of seeing
        // an error.
        if (errno == EINTR) return WaitResult::TimedOut;
        recordErrno();
        return WaitResult::Failed;
    }
    // Readable wins over a hang-up reported together with it, so bytes that are still queued can
    // be read first.
    if (p.revents & POLLIN) return WaitResult::Readable;
    return WaitResult::Failed;
}

long receive(SocketHandle socket, char* buffer, std::size_t capacity) {
    ssize_t n;
    do {
        n = ::recv(socket, buffer, capacity, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) recordErrno();
    return static_cast<long>(n);
}

long sendSome(SocketHandle socket, const char* data, std::size_t length) {
    ssize_t n;
    do {
        n = ::send(socket, data, length, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) recordErrno();
    // Turned into an error so that a loop sending the rest of a buffer cannot spin without
    // progress.
    if (n == 0) {
        tlsLastError = EPIPE;
        return -1;
    }
    return static_cast<long>(n);
}

void stopReading(SocketHandle socket) { ::shutdown(socket, SHUT_RD); }

void closeSocket(SocketHandle socket) {
    if (socket >= 0) ::close(socket);
}

}  // namespace platform
}  // namespace brindlex
