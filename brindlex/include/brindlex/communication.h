#pragma once

#include <brindlex/address.h>
#include <brindlex/json_rpc.h>

#include <memory>

namespace brindlex {

class CommunicationPrivate;

// The connection to the service as the client sees it: one engine for its
// whole life, and at most one open connection with its reader thread.
class Communication {
public:
    // Told on the reader thread that a connection ended (the peer closed it,
    // a read failed, or this side closed it). It must not destroy the
    // communication object.
    class DisconnectHandler {
    public:
        virtual ~DisconnectHandler();
        virtual void connectionLost() = 0;
    };

    Communication();
    ~Communication();
    Communication(const Communication&) = delete;
    Communication& operator=(const Communication&) = delete;

    // Opens a connection and starts its reader thread; does nothing while a
    // connection is held. Raises the socket errors of the address.
    void connect(const Address& address, std::weak_ptr<DisconnectHandler> handler);

    // Closes the connection, if any, and waits for its reader thread to end
    // (within about one second). The disconnect handler is told, as when the
    // peer closes the connection.
    void disconnect();

    JsonRpc& jsonRpc();
    bool isConnected() const;

private:
    std::unique_ptr<CommunicationPrivate> d;
};

}  // namespace brindlex
