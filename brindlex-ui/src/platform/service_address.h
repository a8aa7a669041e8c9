#pragma once

#include <string>

namespace brindlex {
namespace service {

// A service address in the programs' text form, "tcp:HOST:PORT" or
// "unix:PATH", just far enough to see whether something listens there.
class ServiceAddress {
public:
    // An invalid address (with the reason in problem) for any other text.
    static ServiceAddress parse(const std::string& text, std::string& problem);

    bool valid() const { return kind_ != Kind::Invalid; }
    // True when a connection to the address is accepted now; the connection
    // is closed again at once.
    bool accepts() const;

private:
    enum class Kind { Invalid, Tcp, Unix };
    Kind kind_ = Kind::Invalid;
    std::string host_;
    int port_ = 0;
    std::string path_;
};

}  // namespace service
}  // namespace brindlex
