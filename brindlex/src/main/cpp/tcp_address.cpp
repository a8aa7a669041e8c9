#include <brindlex/tcp_address.h>

#include <brindlex/connection.h>

namespace brindlex {

TcpAddress::TcpAddress() = default;

TcpAddress::TcpAddress(std::string host, int port) : host_(std::move(host)), port_(port) {}

const std::string& TcpAddress::host() const { return host_; }

int TcpAddress::port() const { return port_; }

std::string TcpAddress::toString() const { return "tcp:" + host_ + ":" + std::to_string(port_); }

std::unique_ptr<Connection> TcpAddress::createConnection() const {
    return Connection::connectTcp(host_, port_);
}

}  // namespace brindlex
