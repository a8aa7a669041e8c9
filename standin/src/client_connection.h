#pragma once

#include <standin/document_framer.h>
#include <standin/write_mode.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace standin {

// One accepted client: a reader thread that cuts the incoming bytes into
// documents and hands them to the server, and a writer thread that sends the
// queued documents in the current write mode.
class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
public:
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // On the reader thread, one call per received document.
        virtual void documentReceived(const std::shared_ptr<ClientConnection>& connection,
                                      const std::string& text) = 0;
        // On the reader thread, once, after both threads are done with the socket.
        virtual void connectionEnded(const std::shared_ptr<ClientConnection>& connection) = 0;
    };

    // Takes over the socket.
    ClientConnection(int fd, int number, Hooks& hooks);
    ~ClientConnection();

    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void start();
    // Queues one document (compact JSON without its line feed).
    void send(std::string document);
    void setWriteMode(const WriteMode& mode);
    // Counts start now; 0 switches a count off.
    void setDropAfter(int received, int sent);
    // Counts one received document; true when it is the one to drop at.
    bool countReceived();
    // Ends the connection now; queued documents are not written.
    void close();
    // Joins the threads; do not call from them.
    void join();

    int number() const { return number_; }
    bool ended() const { return ended_; }

private:
    void readLoop();
    void writeLoop();
    bool writeAll(const char* data, std::size_t size);

    const int fd_;
    const int number_;
    Hooks& hooks_;
    std::thread reader_;
    std::thread writer_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    WriteMode mode_;
    bool closed_ = false;
    bool inputEnded_ = false;
    int dropReceived_ = 0;
    int dropSent_ = 0;
    std::atomic<bool> ended_{false};
};

}  // namespace standin
