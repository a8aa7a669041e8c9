#pragma once

#include <brindlex/socket_io_error.h>

#include <string>

namespace brindlex {

// A send failed.
class SocketWriteError : public SocketIOError {
public:
    SocketWriteError();
};

}  // namespace brindlex
