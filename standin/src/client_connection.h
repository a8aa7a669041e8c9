#pragma once

#include <standin/document_framer.h>
#include <standin/write_mode.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace standin {

class PollThread;

// One accepted client, served by one of the stand-in's poll threads: the
// bytes it sends are cut into documents and handed to the server; the
// documents queued for it are written in the current write mode. Everything
// but the "for its poll thread" members may be called from any thread.
class ClientConnection {
public:
    using Clock = std::chrono::steady_clock;

    class Hooks {
    public:
        virtual ~Hooks() = default;
        // On the poll thread, one call per received document.
        virtual void documentReceived(const std::shared_ptr<ClientConnection>& connection,
                                      const std::string& text) = 0;
    };

    // Takes over the socket. Documents waiting to be written beyond
    // sendQueueLimit bytes end the connection (a client that does not read).
    ClientConnection(int fd, int number, Hooks& hooks, std::size_t sendQueueLimit);
    ~ClientConnection();

    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // Queues one document (compact JSON without its line feed).
    void send(std::string document);
    void setWriteMode(const WriteMode& mode);
    // Counts start now; 0 switches a count off.
    void setDropAfter(int received, int sent);
    // Counts one received document; true when it is the one to drop at.
    bool countReceived();
    // Ends the connection soon; queued documents are not written.
    void close();

    int number() const { return number_; }
    bool ended() const { return ended_; }

    // --- for its poll thread ---

    void attach(PollThread* thread) { thread_ = thread; }
    int fd() const { return fd_; }
    // Writes what may be written now. Returns the poll events to wait for
    // and brings `due` forward to when it next needs a turn without any;
    // -1 once the connection is done (its socket is closed then).
    int turn(Clock::time_point now, Clock::time_point& due);
    // Reads what arrived and hands on every document it completes.
    void readAvailable(const std::shared_ptr<ClientConnection>& self);
    // The socket can take more bytes.
    void writable();
    // Ends the connection now.
    void finish();

private:
    // Called with mutex_ held.
    bool takeNext(Clock::time_point now, Clock::time_point& due);
    bool writePending(Clock::time_point now, Clock::time_point& due);
    void wakeThread();

    int fd_;
    const int number_;
    Hooks& hooks_;
    const std::size_t sendQueueLimit_;
    PollThread* thread_ = nullptr;
    DocumentFramer framer_;  // poll thread only

    std::mutex mutex_;
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    // The text being written: one document or a merged group, with their
    // line feeds.
    std::string out_;
    std::size_t outAt_ = 0;
    int outDocuments_ = 0;
    WriteMode mode_;
    std::mt19937 random_;
    std::uint32_t seededWith_;
    Clock::time_point nextPieceAt_;
    std::optional<Clock::time_point> mergeDeadline_;
    bool wantWrite_ = false;
    bool closed_ = false;
    bool inputEnded_ = false;
    int dropReceived_ = 0;
    int dropSent_ = 0;
    std::atomic<bool> ended_{false};
};

}  // namespace standin
