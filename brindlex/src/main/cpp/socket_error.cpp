/*
 * Builds the exceptions for failed socket work: each SocketError subclass supplies only the
 * message text, and the base adds the platform's last error code during construction.
 * InitializationError stands apart as a plain std::runtime_error without errorCode().
 */
#include <brindlex/host_lookup_error.h>
#include <brindlex/initialization_error.h>
#include <brindlex/socket_connect_error.h>
#include <brindlex/socket_create_error.h>
#include <brindlex/socket_error.h>
#include <brindlex/socket_io_error.h>
#include <brindlex/socket_read_error.h>
#include <brindlex/socket_write_error.h>

#include "platform/socket_layer.h"

namespace brindlex {

// The last-error value is read here, so throw right after the failed call, before another socket
// call can replace it.
SocketError::SocketError(const std::string& message)
    : std::runtime_error(message), errorCode_(platform::lastError()) {}

int SocketError::errorCode() const { return errorCode_; }

SocketCreateError::SocketCreateError() : SocketError("Unable to create socket") {}

HostLookupError::HostLookupError(const std::string& host)
    : SocketError("Unable to lookup host: " + host) {}

SocketConnectError::SocketConnectError(const std::string& host)
    : SocketError("Unable to connect to: " + host) {}

SocketIOError::SocketIOError(const std::string& message) : SocketError(message) {}

SocketReadError::SocketReadError() : SocketIOError("IO error on socket") {}

SocketWriteError::SocketWriteError() : SocketIOError("IO error on socket") {}

// WSAStartup returns its error code directly, so the caller passes it in: 10091 ends the message
// with "error:10091".
InitializationError::InitializationError(int startupError)
    : std::runtime_error(std::string("Initialization failed: ") +
                         "WSAStartup failed with error:" + std::to_string(startupError)) {}

}  // namespace brindlex
