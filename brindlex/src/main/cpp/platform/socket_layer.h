#pragma once

#include <cstddef>
#include <string>

// The few socket operations the connection needs, on POSIX sockets. Every
// call that fails records its error code for lastError() on the calling
// thread. Sends never raise SIGPIPE: a closed peer is an ordinary error.
namespace brindlex {
namespace platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// Start-up of the socket layer for the given version; returns the error
// number, 0 on success. Nothing needs starting here, so it always succeeds.
int startup(int majorVersion, int minorVersion);

int lastError();

SocketHandle createTcpSocket();
SocketHandle createLocalSocket();

// Connects to the first IPv4 address of the host (thread-safe look-up).
// Returns false with *lookupFailed set when the host does not resolve.
bool connectTcp(SocketHandle socket, const std::string& host, int port, bool* lookupFailed);
bool connectLocal(SocketHandle socket, const std::string& path);

enum class WaitResult { Readable, TimedOut, Failed };
WaitResult waitReadable(SocketHandle socket, int timeoutMs);

// Bytes received, 0 at the end of the stream, negative on failure.
long receive(SocketHandle socket, char* buffer, std::size_t capacity);
// Bytes sent (at least 1), negative on failure.
long sendSome(SocketHandle socket, const char* data, std::size_t length);

// Wakes a thread waiting on the socket; further reads see the end.
void stopReading(SocketHandle socket);
void closeSocket(SocketHandle socket);

}  // namespace platform
}  // namespace brindlex
