#pragma once

#include <brindlex/communication.h>
#include <brindlex/connection.h>
#include <brindlex/json_rpc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace brindlex {

class ReaderThread;

class CommunicationPrivate {
public:
    CommunicationPrivate();
    ~CommunicationPrivate();

    std::shared_ptr<Connection> currentConnection() const;
    void dropConnection();

    JsonRpc jsonRpc;
    std::unique_ptr<ReaderThread> readerThread;
    std::shared_ptr<Connection> connection;

    mutable std::mutex connectionMutex;
    // Keeps two connect calls apart.
    std::mutex connectMutex;
};

// Reads the connection until it ends, feeding the engine, then tells the
// engine and the disconnect handler and lets the connection go.
class ReaderThread {
public:
    ReaderThread(CommunicationPrivate* communication,
                 std::weak_ptr<Communication::DisconnectHandler> handler);
    // Cancels the connection, stops and joins the thread.
    ~ReaderThread();
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

private:
    void run();

    CommunicationPrivate* communication_;
    std::weak_ptr<Communication::DisconnectHandler> handler_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace brindlex
