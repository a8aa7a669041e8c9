/*
 * Parses a service address from text and probes it by opening a connection and closing it at once.
 * parse sets the kind only after its checks have passed, so a failed parse leaves the address
 * invalid, and accepts answers false for it without touching the network.
 */
#include "platform/service_address.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace brindlex {
namespace service {

namespace {

bool connectOnce(int family, const sockaddr* address, socklen_t length) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, address, length) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

ServiceAddress ServiceAddress::parse(const std::string& text, std::string& problem) {
    ServiceAddress address;
    if (text.compare(0, 4, "tcp:") == 0) {
        const std::string rest = text.substr(4);
        // The last colon separates the port, so the host may itself contain colons: "::1:8080"
        // gives host "::1" and port 8080. A colon at position 0 means an empty host.
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos || colon == 0) {
            problem = "No host and port in the service address " + text;
            return address;
        }
        const std::string port = rest.substr(colon + 1);
        // The order matters: with one to five digits assured, std::stoi can neither throw nor
        // overflow. "70000" fails the upper limit, and "00000" the test for zero.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535 ||
            std::stoi(port) == 0) {
            problem = "Invalid port in the service address " + text;
            return address;
        }
        address.kind_ = Kind::Tcp;
        address.host_ = rest.substr(0, colon);
        address.port_ = std::stoi(port);
        return address;
    }
    if (text.compare(0, 5, "unix:") == 0 && text.size() > 5) {
        address.path_ = text.substr(5);
        // Equal length is refused too, because sun_path must also hold the terminating zero that
        // accepts copies.
        if (address.path_.size() >= sizeof(sockaddr_un::sun_path)) {
            problem = "Socket path too long in the service address " + text;
            return address;
        }
        address.kind_ = Kind::Unix;
        return address;
    }
    problem = "Invalid service address " + text;
    return address;
}

bool ServiceAddress::accepts() const {
    if (kind_ == Kind::Unix) {
        sockaddr_un un{};
        un.sun_family = AF_UNIX;
        std::memcpy(un.sun_path, path_.c_str(), path_.size() + 1);
        return connectOnce(AF_UNIX, reinterpret_cast<const sockaddr*>(&un), sizeof un);
    }
    if (kind_ != Kind::Tcp) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool ok = false;
    // A host name can resolve to several addresses, IPv4 and IPv6 alike; they are tried in order
    // until one accepts.
    for (addrinfo* entry = found; entry && !ok; entry = entry->ai_next) {
        ok = connectOnce(entry->ai_family, entry->ai_addr, entry->ai_addrlen);
    }
    ::freeaddrinfo(found);
    return ok;
}

}  // namespace service
}  // namespace brindlex
