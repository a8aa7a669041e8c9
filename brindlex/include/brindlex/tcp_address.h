/*
 * Names a TCP service by host and port and, as an Address, builds the connection for it; the
 * members start as localhost and 9999.
 */
#pragma once

#include <brindlex/address.h>

#include <string>

namespace brindlex {

// A service reached over TCP (IPv4).
class TcpAddress : public Address {
public:
    TcpAddress();
    TcpAddress(std::string host, int port);

    const std::string& host() const;
    int port() const;

    std::string toString() const override;
    std::unique_ptr<Connection> createConnection() const override;

private:
    std::string host_ = "localhost";
    int port_ = 9999;
};

}  // namespace brindlex
