/*
 * Implements the client end of a test connection with plain blocking sockets. Bytes flow from
 * fill() into buffer_, popLine() cuts lines off it, and next() parses them. reply() puts documents
 * it was not looking for into stash_, which it and nextNotification() search before they read on,
 * so answers and notifications may arrive interleaved.
 */
#include "raw_client.h"

#include <testsupport/sentinel.h>
#include <testsupport/temp_dir.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace standin::testing {

using Clock = std::chrono::steady_clock;

const std::string& inputFile() {
    // The folder is static too, so its object lives as long as the path that is handed out by
    // reference.
    static const testsupport::TempDir folder("standin-input");
    static const std::string path = folder.write("cube.zaziv", "a thing archive");
    return path;
}

RawClient::RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
        // The error text is taken before close, which may change errno.
        const std::string error = std::strerror(errno);
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // The destructor does not run when a constructor throws, so the descriptor has to be
        // closed above.
        throw std::runtime_error("connect to port " + std::to_string(port) + ": " + error);
    }
}

RawClient::RawClient(const std::string& unixPath) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is left alone, so the path stays terminated.
    std::strncpy(un.sun_path, unixPath.c_str(), sizeof un.sun_path - 1);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
        const std::string error = std::strerror(errno);
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw std::runtime_error("connect to " + unixPath + ": " + error);
    }
}

RawClient::~RawClient() { ::close(fd_); }

void RawClient::sendRaw(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) {
            throw std::runtime_error("send failed");
        }
        at += static_cast<std::size_t>(n);
    }
}

int RawClient::request(const std::string& method, const Json::Value& params) {
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = method;
    message["params"] = params;
    message["id"] = nextId_;
    sendRaw(compactJson(message) + "\n");
    // The id moves on only after the send, so a send that throws does not use one up.
    return nextId_++;
}

void RawClient::notification(const std::string& method, const Json::Value& params) {
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = method;
    message["params"] = params;
    // There is no id in the message, which in JSON-RPC marks it as wanting no reply.
    sendRaw(compactJson(message) + "\n");
}

// Does at most one read. False means either that nothing came in time or that the connection
// ended; eof_ tells the two apart.
bool RawClient::fill(std::chrono::milliseconds timeout) {
    if (eof_) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    // A receive error counts as the end of the connection, just like an orderly close.
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    readSizes_.push_back(static_cast<std::size_t>(n));
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool RawClient::popLine(std::string& line) {
    const auto end = buffer_.find('\n');
    if (end == std::string::npos) {
        return false;
    }
    // The line end is removed but not returned: "{}\n[" gives "{}" and leaves "[" for later reads
    // to complete.
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return true;
}

Json::Value RawClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string line;
    // Buffered lines come first, so documents already received are still handed out after the
    // connection ended or with no time left.
    while (!popLine(line)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A fill that fails before the deadline with the connection still open, such as an
        // interrupted poll, is tried again.
        if (left.count() <= 0 || (!fill(left) && (eof_ || Clock::now() >= deadline))) {
            throw std::runtime_error(eof_ ? "the connection ended" : "nothing arrived in time");
        }
    }
    return parseJson(line);
}

bool RawClient::nothingElseArrived() {
    if (!stash_.empty()) return false;
    const int id = request(testsupport::kSentinelMethod);
    const Json::Value message = next();
    // This relies on answers coming in order: the sentinel's own answer arriving first means
    // nothing was sent ahead of it.
    if (message.isObject() && message["id"] == id) return true;
    stash_.push_back(message);
    return false;
}

bool RawClient::closedWithin(std::chrono::milliseconds time) {
    const auto deadline = Clock::now() + time;
    while (!eof_ && Clock::now() < deadline) {
        // Short waits let the loop recheck the deadline. Data that arrives meanwhile goes into
        // buffer_ and is not lost.
        fill(std::chrono::milliseconds(50));
    }
    return eof_;
}

Json::Value RawClient::reply(int id, std::chrono::milliseconds timeout) {
    // The reply may have been read already while waiting for another id.
    for (auto it = stash_.begin(); it != stash_.end(); ++it) {
        if (it->isObject() && it->isMember("id") && (*it)["id"] == id) {
            Json::Value found = *it;
            stash_.erase(it);
            return found;
        }
    }
    // One deadline covers the whole search, so a stream of other documents cannot extend the wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        Json::Value message = next(left);
        if (message.isObject() && message.isMember("id") && message["id"] == id) {
            return message;
        }
        stash_.push_back(message);
    }
}

Json::Value RawClient::call(const std::string& method, const Json::Value& params) {
    const Json::Value message = reply(request(method, params));
    if (!message.isMember("result")) {
        // The whole message goes into the exception, so a failing test shows the error it got.
        throw std::runtime_error(method + " failed: " + compactJson(message));
    }
    return message["result"];
}

Json::Value RawClient::nextNotification(const std::string& method,
                                        std::chrono::milliseconds timeout) {
    for (auto it = stash_.begin(); it != stash_.end(); ++it) {
        // Replies carry no "method", so they never match, not even when an empty name accepts any
        // notification.
        if ((*it)["method"].isString() && (method.empty() || (*it)["method"] == method)) {
            Json::Value found = *it;
            stash_.erase(it);
            return found;
        }
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Documents that do not match are dropped here, not stashed, so collect a reply that is
        // still wanted first.
        Json::Value message = next(left);
        if (message["method"].isString() && (method.empty() || message["method"] == method)) {
            return message;
        }
    }
}

}  // namespace standin::testing
