/*
 * Turns the text of a service address into an Address object: "tcp:host:port" gives a TcpAddress,
 * "unix:path" a UnixAddress, and anything else raises std::invalid_argument. The prefixes are
 * case-sensitive, and the caller owns the result.
 */
#include <brindlex/address.h>

#include <brindlex/connection.h>
#include <brindlex/tcp_address.h>
#include <brindlex/unix_address.h>

#include <stdexcept>

namespace brindlex {

Address::~Address() = default;

std::unique_ptr<Address> Address::defaultAddress() { return std::make_unique<TcpAddress>(); }

std::unique_ptr<Address> Address::parse(const std::string& text) {
    const std::string tcp = "tcp:";
    const std::string local = "unix:";
    if (text.compare(0, tcp.size(), tcp) == 0) {
        const std::string rest = text.substr(tcp.size());
        // The last colon splits host and port, so "tcp:a:b:80" gives host "a:b" and port 80.
        const auto colon = rest.rfind(':');
        // At most five digits pass, so port stays at or below 99999 and cannot overflow before the
        // range check.
        if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size() ||
            rest.size() - colon - 1 > 5) {
            throw std::invalid_argument("Invalid service address: " + text);
        }
        int port = 0;
        for (std::size_t i = colon + 1; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') {
                throw std::invalid_argument("Invalid service address: " + text);
            }
            port = port * 10 + (rest[i] - '0');
        }
        if (port > 65535) {
            throw std::invalid_argument("Invalid service address: " + text);
        }
        return std::make_unique<TcpAddress>(rest.substr(0, colon), port);
    }
    if (text.compare(0, local.size(), local) == 0 && text.size() > local.size()) {
        return std::make_unique<UnixAddress>(text.substr(local.size()));
    }
    throw std::invalid_argument("Invalid service address: " + text);
}

}  // namespace brindlex
