#include "client_connection.h"

#include <chrono>
#include <random>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace standin {

ClientConnection::ClientConnection(int fd, int number, Hooks& hooks)
    : fd_(fd), number_(number), hooks_(hooks) {}

ClientConnection::~ClientConnection() {
    close();
    join();
    ::close(fd_);
}

void ClientConnection::start() {
    writer_ = std::thread([this] { writeLoop(); });
    reader_ = std::thread([this] { readLoop(); });
}

void ClientConnection::send(std::string document) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
        return;
    }
    queue_.push_back(std::move(document));
    wake_.notify_all();
}

void ClientConnection::setWriteMode(const WriteMode& mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
}

void ClientConnection::setDropAfter(int received, int sent) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropReceived_ = received;
    dropSent_ = sent;
}

bool ClientConnection::countReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dropReceived_ <= 0) {
        return false;
    }
    return --dropReceived_ == 0;
}

void ClientConnection::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) {
            return;
        }
        closed_ = true;
        queue_.clear();
        wake_.notify_all();
    }
    ::shutdown(fd_, SHUT_RDWR);
}

void ClientConnection::join() {
    if (!reader_.joinable()) {
        return;
    }
    if (reader_.get_id() == std::this_thread::get_id()) {
        // The reader thread let go of the last reference to its connection.
        reader_.detach();
    } else {
        reader_.join();
    }
}

void ClientConnection::readLoop() {
    const auto self = shared_from_this();
    DocumentFramer framer;
    std::vector<std::string> documents;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        documents.clear();
        framer.feed(buffer, static_cast<std::size_t>(n), documents);
        for (const auto& document : documents) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (closed_) {
                    break;
                }
            }
            hooks_.documentReceived(self, document);
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inputEnded_ = true;
        wake_.notify_all();
    }
    writer_.join();
    ::shutdown(fd_, SHUT_RDWR);
    hooks_.connectionEnded(self);
    ended_ = true;
}

bool ClientConnection::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ClientConnection::writeLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::mt19937 random(mode_.seed);
    std::uint32_t seededWith = mode_.seed;
    for (;;) {
        wake_.wait(lock, [this] { return closed_ || inputEnded_ || !queue_.empty(); });
        if (closed_ || queue_.empty()) {
            break;
        }
        const WriteMode mode = mode_;
        std::string text = std::move(queue_.front()) + "\n";
        queue_.pop_front();
        int documents = 1;
        if (mode.kind == WriteMode::Kind::Merge) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(mode.windowMs);
            while (documents < mode.count && !closed_) {
                if (queue_.empty() && !wake_.wait_until(lock, deadline, [this] {
                        return closed_ || !queue_.empty();
                    })) {
                    break;
                }
                if (closed_ || queue_.empty()) {
                    break;
                }
                text += std::move(queue_.front()) + "\n";
                queue_.pop_front();
                ++documents;
            }
            if (closed_) {
                break;
            }
        }
        lock.unlock();
        bool ok = true;
        if (mode.kind == WriteMode::Kind::Split) {
            if (seededWith != mode.seed) {
                random.seed(mode.seed);
                seededWith = mode.seed;
            }
            std::size_t at = 0;
            while (ok && at < text.size()) {
                const std::size_t left = text.size() - at;
                const std::size_t piece = std::uniform_int_distribution<std::size_t>(
                    1, std::min<std::size_t>(left, 16))(random);
                ok = writeAll(text.data() + at, piece);
                at += piece;
                // Give the peer a chance to read each piece on its own.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        } else {
            ok = writeAll(text.data(), text.size());
        }
        lock.lock();
        bool drop = false;
        if (ok && dropSent_ > 0) {
            dropSent_ -= documents;
            drop = dropSent_ <= 0;
        }
        if (!ok || drop) {
            closed_ = true;
            queue_.clear();
            break;
        }
    }
    lock.unlock();
    ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace standin
