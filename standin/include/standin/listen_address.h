#pragma once

#include <string>

namespace standin {

// Where the stand-in listens: a TCP port on the loopback interface or a
// local ("unix:") socket path. Written and read as "tcp:HOST:PORT" and
// "unix:PATH", the same texts the programs take for the service address.
struct ListenAddress {
    enum class Kind { Tcp, Unix };

    Kind kind = Kind::Tcp;
    // TCP: the host as given ("localhost" or "127.0.0.1"); the stand-in
    // always binds 127.0.0.1. Port 0 picks a free port.
    std::string host = "localhost";
    int port = 9999;
    // Local socket: the file system path.
    std::string path;

    // Reads "tcp:HOST:PORT" or "unix:PATH". Throws std::invalid_argument with
    // a readable message for any other text, for a port outside 0-65535 and
    // for a host that is not the loopback interface.
    static ListenAddress parse(const std::string& text);

    std::string toString() const;
};

}  // namespace standin
