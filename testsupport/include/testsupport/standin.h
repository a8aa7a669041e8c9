#pragma once

#include <testsupport/temp_dir.h>

#include <standin/scenario.h>
#include <standin/server.h>

#include <brindlex/address.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A stand-in of the service running inside the test program on an address of
// its own: a TCP port on 127.0.0.1 that the system picked, or a local socket
// in a temporary folder of its own. Runs from construction to destruction;
// the server's member functions are its test controls.
class Standin {
public:
    enum class Transport { Tcp, Local };

    explicit Standin(standin::Scenario scenario = standin::Scenario::defaults(),
                     Transport transport = Transport::Tcp);
    explicit Standin(Transport transport);
    ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    // "tcp:127.0.0.1:<port>" or "unix:<path>": what brindlex::Address::parse
    // and the programs' --socket read.
    std::string address() const;
    std::unique_ptr<brindlex::Address> clientAddress() const;
    // The TCP port (0 for a local socket).
    int port() const;

    standin::Server& server() { return server_; }
    standin::Server* operator->() { return &server_; }

    // The ids of the point clouds and meshes alive in the service (made and
    // not destroyed), ascending.
    std::vector<int> alivePointClouds() const;
    std::vector<int> aliveMeshes() const;

    // Closes every connection and stops listening.
    void stop();
    // Listens again on the same address, starting from the scenario again.
    // Throws std::runtime_error when the address was taken meanwhile.
    void start();

private:
    std::unique_ptr<TempDir> folder_;
    standin::Server server_;
    std::string address_;
};

}  // namespace testsupport
