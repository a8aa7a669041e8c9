#pragma once

#include <memory>
#include <string>

namespace brindlex {

class Connection;

// Where the background service listens.
class Address {
public:
    virtual ~Address();
    // The address as text: "tcp:" host ":" port, or "unix:" path.
    virtual std::string toString() const = 0;
    // Opens a connection; raises the socket errors.
    virtual std::unique_ptr<Connection> createConnection() const = 0;

    // tcp:localhost:9999
    static std::unique_ptr<Address> defaultAddress();
    // Reads "tcp:" host ":" port and "unix:" path; raises std::invalid_argument
    // for any other text.
    static std::unique_ptr<Address> parse(const std::string& text);
};

}  // namespace brindlex
