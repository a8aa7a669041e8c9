#pragma once

#include <brindlex/address.h>

#include <string>

namespace brindlex {

// A service reached over a local stream socket at a file-system path.
class UnixAddress : public Address {
public:
    explicit UnixAddress(std::string path);

    const std::string& path() const;

    std::string toString() const override;
    std::unique_ptr<Connection> createConnection() const override;

private:
    std::string path_;
};

}  // namespace brindlex
