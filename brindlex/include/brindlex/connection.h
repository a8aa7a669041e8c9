#pragma once

#include <brindlex/json_rpc_output_stream.h>

#include <atomic>
#include <memory>
#include <string>

namespace brindlex {

// A blocking stream connection to the service. One thread reads while others
// send; the engine keeps the senders apart.
class Connection : public JsonRpcOutputStream {
public:
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Raise SocketCreateError, HostLookupError or SocketConnectError.
    static std::unique_ptr<Connection> connectTcp(const std::string& host, int port);
    static std::unique_ptr<Connection> connectUnix(const std::string& path);

    // Waits for data in steps of one second, then receives up to capacity
    // bytes. Returns the count, or 0 when the peer closed the connection or
    // cancel() was called. Raises SocketReadError.
    long read(char* buffer, std::size_t capacity);

    // Writes all of the text or raises SocketWriteError. A closed peer yields
    // the error, never a signal.
    void send(const std::string& text) override;

    // Makes a read in progress return 0 (at the latest after one wait).
    void cancel();
    bool isCancelled() const;

private:
    explicit Connection(int socket);

    int socket_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace brindlex
