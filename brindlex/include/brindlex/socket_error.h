#pragma once

#include <stdexcept>
#include <string>

namespace brindlex {

// Base of the errors of the socket layer. It records the layer's last error
// code (errno, or the resolver's code for a failed look-up) when it is made;
// copies keep it.
class SocketError : public std::runtime_error {
public:
    explicit SocketError(const std::string& message);
    int errorCode() const;

private:
    int errorCode_;
};

}  // namespace brindlex
