#pragma once

#include <string>

// A listening socket on 127.0.0.1 (or a local socket path) for tests that
// need the far end of a connection. One accepted peer at a time.
class LoopbackServer {
public:
    LoopbackServer();                           // tcp on a free port
    explicit LoopbackServer(std::string path);  // local stream socket
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // Waits up to the given time for a client; false when none came.
    bool accept(int waitMs = 60000);
    // The next line from the peer (with its line feed), "" on time-out or end.
    std::string readLine(int waitMs = 60000);
    // True when the peer closed its end within the time (what it sent before
    // is read and dropped).
    bool peerClosed(int waitMs = 60000);
    void write(const std::string& text);
    // Closes the accepted peer.
    void closePeer();
    int peer() const { return peer_; }

private:
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
    std::string path_;
    std::string received_;
};
