#pragma once

namespace testsupport {

// A TCP port of 127.0.0.1 that is taken (bound, so no other test can have
// it) but never listens: every connection to it is refused. For tests of a
// service that is not there; safer than a port freed and hoped unused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
