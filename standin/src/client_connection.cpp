/*
 * Serves one client socket: received bytes become documents for the hooks, and queued documents
 * are written whole, in small pieces or in merged groups. Other threads queue documents, close or
 * change settings under mutex_, and the poll thread does the socket work. There turn() moves
 * documents from queue_ to out_ and sends them until the socket is full, after which writable()
 * must clear wantWrite_ before it tries again. Setting closed_ only marks the end; the next turn()
 * calls finish(), which closes the descriptor.
 */
#include "client_connection.h"

#include "log.h"
#include "poll_thread.h"

#include <algorithm>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace standin {

namespace {

// Split writes: the pause after each piece, so the peer reads pieces on
// their own.
constexpr std::chrono::microseconds kPiecePause(300);
constexpr std::size_t kLargestPiece = 16;

}  // namespace

// mode_ is declared before random_, so its seed is ready here. seededWith_ records that seed, and
// writePending() reseeds only when a mode brings another one.
ClientConnection::ClientConnection(int fd, int number, Hooks& hooks, std::size_t sendQueueLimit)
    : fd_(fd),
      number_(number),
      hooks_(hooks),
      sendQueueLimit_(sendQueueLimit),
      random_(mode_.seed),
      seededWith_(mode_.seed) {}

// Covers a connection that finish() never reached, such as a socket added while no poll threads
// run.
ClientConnection::~ClientConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ClientConnection::send(std::string document) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) {
            return;
        }
        // The extra byte is the line feed added later. queuedBytes_ also covers the unsent rest of
        // out_, as it falls only when bytes are sent. With a limit of 100 and 60 bytes waiting, a
        // 39-byte document makes exactly 100 and passes; a 40-byte one drops the connection.
        queuedBytes_ += document.size() + 1;
        if (queuedBytes_ > sendQueueLimit_) {
            closed_ = true;
            queue_.clear();
            logLine("connection " + std::to_string(number_) + " dropped: more than " +
                    std::to_string(sendQueueLimit_) +
                    " bytes were waiting to be sent to it (the client does not read)");
        } else {
            queue_.push_back(std::move(document));
        }
    }
    wakeThread();
}

void ClientConnection::setWriteMode(const WriteMode& mode) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mode_ = mode;
        mergeDeadline_.reset();
    }
    wakeThread();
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
    // With dropReceived_ at 3 the third call returns true; the count is then 0, which switches it
    // off.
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
    }
    wakeThread();
}

void ClientConnection::wakeThread() {
    if (thread_ && !thread_->isCurrent()) {
        thread_->wake();
    }
}

int ClientConnection::turn(Clock::time_point now, Clock::time_point& due) {
    bool done;
    int events = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!closed_ && !wantWrite_) {
            writePending(now, due);
        }
        done = closed_ || (inputEnded_ && out_.empty() && queue_.empty());
        if (!inputEnded_) {
            events |= POLLIN;
        }
        if (wantWrite_) {
            events |= POLLOUT;
        }
    }
    // finish() locks mutex_ itself, so it is called after the block above has released it.
    if (done) {
        finish();
        return -1;
    }
    return events;
}

bool ClientConnection::takeNext(Clock::time_point now, Clock::time_point& due) {
    if (queue_.empty()) {
        return false;
    }
    if (mode_.kind != WriteMode::Kind::Merge) {
        out_ = std::move(queue_.front());
        out_.push_back('\n');
        queue_.pop_front();
        outDocuments_ = 1;
        return true;
    }
    // A group goes out once it is full or its window has passed.
    if (!mergeDeadline_) {
        mergeDeadline_ = now + std::chrono::milliseconds(mode_.windowMs);
    }
    // With a count of 3 and a window of 50 ms, two documents wait until 50 ms after takeNext()
    // first saw one, while a third sends the group at once. Of five queued documents three go out,
    // and the other two start a window of their own.
    if (static_cast<int>(queue_.size()) < mode_.count && now < *mergeDeadline_) {
        due = std::min(due, *mergeDeadline_);
        return false;
    }
    mergeDeadline_.reset();
    out_.clear();
    outDocuments_ = 0;
    while (!queue_.empty() && outDocuments_ < mode_.count) {
        out_ += queue_.front();
        out_.push_back('\n');
        queue_.pop_front();
        ++outDocuments_;
    }
    return true;
}

bool ClientConnection::writePending(Clock::time_point now, Clock::time_point& due) {
    for (;;) {
        if (out_.empty() && !takeNext(now, due)) {
            return true;
        }
        const bool split = mode_.kind == WriteMode::Kind::Split;
        std::size_t size = out_.size() - outAt_;
        if (split) {
            // `now` stays fixed for the whole turn, so after one piece this test ends the turn and
            // asks for the next one 300 microseconds later.
            if (now < nextPieceAt_) {
                due = std::min(due, nextPieceAt_);
                return true;
            }
            if (seededWith_ != mode_.seed) {
                random_.seed(mode_.seed);
                seededWith_ = mode_.seed;
            }
            size = std::uniform_int_distribution<std::size_t>(
                1, std::min(size, kLargestPiece))(random_);
        }
        const ssize_t n = ::send(fd_, out_.data() + outAt_, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wantWrite_ = true;
            return true;
        }
        if (n <= 0) {
            closed_ = true;
            queue_.clear();
            return false;
        }
        outAt_ += static_cast<std::size_t>(n);
        queuedBytes_ -= static_cast<std::size_t>(n);
        if (split) {
            nextPieceAt_ = now + kPiecePause;
        }
        if (outAt_ < out_.size()) {
            if (!split) {
                wantWrite_ = true;
                return true;
            }
            continue;
        }
        out_.clear();
        outAt_ = 0;
        // Documents count once they are fully written, and a merged group counts as a whole: with
        // 2 left and a group of 3, all 3 are sent before the drop.
        if (dropSent_ > 0) {
            dropSent_ -= outDocuments_;
            if (dropSent_ <= 0) {
                closed_ = true;
                queue_.clear();
                return false;
            }
        }
    }
}

void ClientConnection::readAvailable(const std::shared_ptr<ClientConnection>& self) {
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (n <= 0) {
        // End of input or a failed read does not close at once: turn() still tries to write what
        // is queued.
        std::lock_guard<std::mutex> lock(mutex_);
        inputEnded_ = true;
        return;
    }
    std::vector<std::string> documents;
    framer_.feed(buffer, static_cast<std::size_t>(n), documents);
    for (const auto& document : documents) {
        {
            // Checked before each document, since the hook may have closed the connection at the
            // one before. The mutex is released before the hook runs, because a hook that calls
            // send() or close() would otherwise deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            if (closed_) {
                break;
            }
        }
        hooks_.documentReceived(self, document);
    }
}

void ClientConnection::writable() {
    std::lock_guard<std::mutex> lock(mutex_);
    wantWrite_ = false;
}

void ClientConnection::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0) {
            return;
        }
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        fd_ = -1;
        closed_ = true;
        queue_.clear();
    }
    ended_ = true;
}

}  // namespace standin
