#pragma once

#include <brindlex/socket_io_error.h>

#include <string>

namespace brindlex {

// A receive failed.
class SocketReadError : public SocketIOError {
public:
    SocketReadError();
};

}  // namespace brindlex
