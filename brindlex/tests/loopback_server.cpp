/*
 * Implements the far end of a test connection with blocking sockets, using poll to bound the waits
 * for input. A constructor binds and listens, accept then takes one client into peer_, and reading
 * and writing work on that peer. Bytes received beyond the current line stay in received_ for the
 * next readLine.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

LoopbackServer::LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which is why getsockname has to read it back after
    // bind.
    a.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 4) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

// A socket file left at the path would make bind fail, so it is removed first. The result is
// ignored because usually there is none.
LoopbackServer::LoopbackServer(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 4) != 0) {
        throw std::runtime_error("cannot listen on " + path_);
    }
}

LoopbackServer::~LoopbackServer() {
    closePeer();
    ::close(listener_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool LoopbackServer::accept(int waitMs) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    // The old peer is closed only once a new client is waiting, so a time-out leaves it connected.
    // Clearing received_ keeps its unread bytes out of the new client's lines.
    closePeer();
    peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    received_.clear();
    return peer_ >= 0;
}

// Buffered lines are returned without touching the socket: after one read of "a\nb\nc" two calls
// succeed and "c" waits for its line feed. The wait starts afresh for each read, and a partial
// line survives a time-out.
std::string LoopbackServer::readLine(int waitMs) {
    while (true) {
        auto pos = received_.find('\n');
        if (pos != std::string::npos) {
            std::string line = received_.substr(0, pos + 1);
            received_.erase(0, pos + 1);
            return line;
        }
        pollfd p{peer_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return "";
        char buf[65536];
        ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
        if (n <= 0) return "";
        received_.append(buf, static_cast<std::size_t>(n));
    }
}

bool LoopbackServer::peerClosed(int waitMs) {
    for (;;) {
        pollfd p{peer_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        char buf[65536];
        const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
        if (n == 0) return true;
        // A receive error, such as a reset, does not count as an orderly close.
        if (n < 0) return false;
    }
}

void LoopbackServer::write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // send may accept only part of the text, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(peer_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("peer write failed");
        done += static_cast<std::size_t>(n);
    }
}

void LoopbackServer::closePeer() {
    if (peer_ >= 0) ::close(peer_);
    // Resetting to -1 makes a second call harmless, including the one from the destructor.
    peer_ = -1;
}
