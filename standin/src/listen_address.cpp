/*
 * Turns address texts such as tcp:localhost:8080 or unix:PATH into a ListenAddress and back.
 * parse() picks the kind by prefix, fills the fields of that kind and throws
 * std::invalid_argument, quoting the whole text, for what it refuses. toString() writes the same
 * form, so its result can be parsed again.
 */
#include <standin/listen_address.h>

#include <stdexcept>

namespace standin {

namespace {

bool isLoopbackHost(const std::string& host) { return host == "localhost" || host == "127.0.0.1"; }

}  // namespace

ListenAddress ListenAddress::parse(const std::string& text) {
    ListenAddress address;
    if (text.rfind("unix:", 0) == 0) {
        address.kind = Kind::Unix;
        address.path = text.substr(5);
        if (address.path.empty()) {
            throw std::invalid_argument("address \"" + text + "\": the socket path is empty");
        }
        return address;
    }
    if (text.rfind("tcp:", 0) != 0) {
        throw std::invalid_argument("address \"" + text +
                                    "\": expected tcp:HOST:PORT or unix:PATH");
    }
    const std::string rest = text.substr(4);
    const auto colon = rest.rfind(':');
    // A colon at 0 means an empty host, as in "tcp::80"; a colon at the end means an empty port.
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) {
        throw std::invalid_argument("address \"" + text + "\": expected tcp:HOST:PORT");
    }
    address.kind = Kind::Tcp;
    address.host = rest.substr(0, colon);
    const std::string portText = rest.substr(colon + 1);
    // Checking length and digits first keeps std::stoi from throwing or taking a sign. Five digits
    // fit an int, so 99999 gets through here and is refused by the range check below.
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) {
        throw std::invalid_argument("address \"" + text + "\": the port is not a number");
    }
    address.port = std::stoi(portText);
    if (address.port > 65535) {
        throw std::invalid_argument("address \"" + text + "\": the port is above 65535");
    }
    if (!isLoopbackHost(address.host)) {
        throw std::invalid_argument("address \"" + text +
                                    "\": the stand-in serves the loopback interface only "
                                    "(localhost or 127.0.0.1)");
    }
    return address;
}

std::string ListenAddress::toString() const {
    if (kind == Kind::Unix) {
        return "unix:" + path;
    }
    return "tcp:" + host + ":" + std::to_string(port);
}

}  // namespace standin
