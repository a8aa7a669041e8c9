/*
 * Keeps the connections and spreads them over the poll threads. mutex_ guards both lists and the
 * settings; the write mode and drop counts go to each new connection in add() and to the present
 * ones in their setters. start() must run before add(), which otherwise closes the socket. Locks
 * are taken in one direction: mutex_ first, then a connection's own.
 */
#include "connection_set.h"

#include <unistd.h>

#include <algorithm>

namespace standin {

ConnectionSet::ConnectionSet(ClientConnection::Hooks& hooks) : hooks_(hooks) {}

ConnectionSet::~ConnectionSet() { stop(); }

void ConnectionSet::start() {
    // Built aside first: if one thread cannot be had, the others are destroyed and threads_ stays
    // as it was.
    std::vector<std::unique_ptr<PollThread>> threads;
    for (int i = 0; i < kPollThreads; ++i) {
        threads.push_back(std::make_unique<PollThread>());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    threads_ = std::move(threads);
}

void ConnectionSet::stop() {
    std::vector<std::unique_ptr<PollThread>> threads;
    std::vector<std::shared_ptr<ClientConnection>> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lists are taken under the mutex but ended outside it, so a poll thread that needs
        // mutex_ meanwhile is not held up. A second stop(), such as the destructor's, finds them
        // empty.
        threads.swap(threads_);
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        connection->close();
    }
    // Each thread ends its connections as it goes.
    threads.clear();
}

void ConnectionSet::add(int fd) {
    std::shared_ptr<ClientConnection> connection;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        // From here the connection owns the socket, and the early return below closes it through
        // the destructor. If construction throws, nobody owns it yet and the handler has to close
        // it.
        connection = std::make_shared<ClientConnection>(fd, nextNumber_, hooks_, sendQueueLimit_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (threads_.empty()) {
        return;
    }
    // Raised before the thread is picked: connection 1 goes to thread 2 % 2 = 0, connection 2 to
    // thread 3 % 2 = 1.
    ++nextNumber_;
    forgetEnded();
    connection->setWriteMode(writeMode_);
    connection->setDropAfter(dropReceived_, dropSent_);
    // The threads take the connections in turn.
    PollThread& thread = *threads_[static_cast<std::size_t>(nextNumber_) % threads_.size()];
    connection->attach(&thread);
    // Space is reserved first so that push_back() cannot fail once the thread already has the
    // connection.
    connections_.reserve(connections_.size() + 1);
    thread.add(connection);
    connections_.push_back(std::move(connection));
}

void ConnectionSet::broadcast(const std::string& document) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& connection : connections_) {
        if (!connection->ended()) {
            connection->send(document);
        }
    }
}

void ConnectionSet::setWriteMode(const WriteMode& mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeMode_ = mode;
    for (const auto& connection : connections_) {
        connection->setWriteMode(mode);
    }
}

void ConnectionSet::setDropAfter(int received, int sent) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropReceived_ = received;
    dropSent_ = sent;
    for (const auto& connection : connections_) {
        connection->setDropAfter(received, sent);
    }
}

void ConnectionSet::setSendQueueLimit(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    sendQueueLimit_ = bytes;
}

int ConnectionSet::openCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                          [](const auto& c) { return !c->ended(); }));
}

void ConnectionSet::forgetEnded() {
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [](const auto& c) { return c->ended(); }),
                       connections_.end());
}

}  // namespace standin
