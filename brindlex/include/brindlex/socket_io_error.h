#pragma once

#include <brindlex/socket_error.h>

#include <string>

namespace brindlex {

// Base of the errors of an open connection.
class SocketIOError : public SocketError {
public:
    explicit SocketIOError(const std::string& message);
};

}  // namespace brindlex
