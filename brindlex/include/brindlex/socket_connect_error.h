#pragma once

#include <brindlex/socket_error.h>

#include <string>

namespace brindlex {

// Connecting failed: "Unable to connect to: " + host (or socket path).
class SocketConnectError : public SocketError {
public:
    explicit SocketConnectError(const std::string& host);
};

}  // namespace brindlex
