#pragma once

#include <brindlex/socket_error.h>

#include <string>

namespace brindlex {

// No socket can be made: "Unable to create socket".
class SocketCreateError : public SocketError {
public:
    SocketCreateError();
};

}  // namespace brindlex
