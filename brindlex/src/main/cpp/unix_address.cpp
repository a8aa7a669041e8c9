/*
 * Keeps a socket path, prints it with a "unix:" prefix, and passes it to Connection::connectUnix
 * for each createConnection() call.
 */
#include <brindlex/unix_address.h>

#include <brindlex/connection.h>

namespace brindlex {

UnixAddress::UnixAddress(std::string path) : path_(std::move(path)) {}

const std::string& UnixAddress::path() const { return path_; }

std::string UnixAddress::toString() const { return "unix:" + path_; }

std::unique_ptr<Connection> UnixAddress::createConnection() const {
    return Connection::connectUnix(path_);
}

}  // namespace brindlex
