/*
 * Keeps one connection at a time, with a reader thread that feeds the JSON-RPC engine. connect
 * opens the connection, gives it to the engine for output and then starts the reader; disconnect
 * and the destructor end that reader. connectionMutex guards the shared pointer, while
 * connectMutex keeps connect and disconnect from overlapping.
 */
#include <brindlex/communication.h>

#include <brindlex/log.h>

#include "communication_private.h"

namespace brindlex {

Communication::DisconnectHandler::~DisconnectHandler() = default;

CommunicationPrivate::CommunicationPrivate() = default;

CommunicationPrivate::~CommunicationPrivate() = default;

std::shared_ptr<Connection> CommunicationPrivate::currentConnection() const {
    std::lock_guard<std::mutex> lock(connectionMutex);
    return connection;
}

void CommunicationPrivate::dropConnection() {
    // Declared before the lock and so destroyed after the unlock: if this was the last reference,
    // the socket closes outside connectionMutex.
    std::shared_ptr<Connection> dropped;
    std::lock_guard<std::mutex> lock(connectionMutex);
    dropped.swap(connection);
}

Communication::Communication() : d(new CommunicationPrivate) {}

Communication::~Communication() {
    // Cancelling comes first, since a dropped connection can no longer be reached through d.
    if (auto connection = d->currentConnection()) {
        connection->cancel();
    }
    d->dropConnection();
    d->readerThread.reset();
    // The engine goes with the private part; its open requests hear a null
    // reply.
}

void Communication::connect(const Address& address, std::weak_ptr<DisconnectHandler> handler) {
    std::lock_guard<std::mutex> lock(d->connectMutex);
    if (d->currentConnection()) {
        return;
    }
    BRINDLEX_LOG_INFO << "Connecting to address: " << address.toString() << std::endl;
    // Joins a reader left over from a connection that has ended, before a new one starts.
    d->readerThread.reset();
    std::shared_ptr<Connection> connection = address.createConnection();
    d->jsonRpc.setOutputStream(connection);
    {
        std::lock_guard<std::mutex> connectionLock(d->connectionMutex);
        d->connection = connection;
    }
    d->readerThread.reset(new ReaderThread(d.get(), std::move(handler)));
}

void Communication::disconnect() {
    std::lock_guard<std::mutex> lock(d->connectMutex);
    d->readerThread.reset();
}

JsonRpc& Communication::jsonRpc() { return d->jsonRpc; }

bool Communication::isConnected() const { return static_cast<bool>(d->currentConnection()); }

}  // namespace brindlex
