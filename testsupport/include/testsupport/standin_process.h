#pragma once

#include <brindlex/address.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// The stand-in program (brindlex-standin from programFolder()) running in a
// process of its own on a TCP port of 127.0.0.1 that the system picked, for
// tests of programs that run in separate processes. The constructor returns
// once it listens; the destructor stops it.
class StandinProcess {
public:
    // Further command-line options (--scenario, --answer ...) may be given.
    // Throws std::runtime_error, with what the program wrote, when it ends or
    // says nothing within the generous time-out.
    explicit StandinProcess(const std::vector<std::string>& options = {});
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    // "tcp:127.0.0.1:<port>", as it reported.
    std::string address() const { return address_; }
    std::unique_ptr<brindlex::Address> clientAddress() const;
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // Asks it to stop (SIGTERM) and waits; its exit status, or -1 when it
    // had to be killed or ended by a signal. Done by the destructor too.
    int stop();
    // What it wrote (standard output and error) so far.
    std::string output();

private:
    void readAvailable(int waitMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int exitStatus_ = -1;
    int port_ = 0;
    std::string address_;
    std::string output_;
};

}  // namespace testsupport
