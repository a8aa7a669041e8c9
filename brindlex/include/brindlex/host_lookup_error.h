#pragma once

#include <brindlex/socket_error.h>

#include <string>

namespace brindlex {

// The host name does not resolve: "Unable to lookup host: " + host.
class HostLookupError : public SocketError {
public:
    explicit HostLookupError(const std::string& host);
};

}  // namespace brindlex
