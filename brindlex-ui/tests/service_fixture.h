#pragma once

#include <brindlex-ui/service/brindlex_qt.h>

#include <standin/scenario.h>
#include <standin/server.h>

#include <testsupport/standin.h>

#include <json/value.h>

#include <memory>

namespace test {

// A stand-in of the service on an address of its own and a Qt client for it.
class ServiceFixture {
public:
    explicit ServiceFixture(standin::Scenario scenario = standin::Scenario::defaults());
    ~ServiceFixture();

    // Connects the client (the handshake runs on this thread).
    void connect();
    // A complete job object of the stand-in's form.
    static Json::Value job(int id, const char* state, const char* conclusion = nullptr);

    // Sends the sentinel through the client's connection and runs the event
    // loop until its answer has arrived behind every earlier signal.
    bool sentinel();

    testsupport::Standin standin;
    standin::Server& server = standin.server();
    std::unique_ptr<brindlex::BrindlexQt> service;
};

}  // namespace test
