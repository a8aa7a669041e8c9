#pragma once

#include <brindlex-ui/service/brindlex_qt.h>

#include <standin/scenario.h>
#include <standin/server.h>

#include <json/value.h>

#include <functional>
#include <memory>

namespace test {

// Processes events until the condition holds; false after the time-out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Processes events for a while (to see that nothing more arrives).
void settle(int ms = 100);

// A stand-in of the service on a free loopback port and a Qt client for it.
class ServiceFixture {
public:
    explicit ServiceFixture(standin::Scenario scenario = standin::Scenario::defaults());
    ~ServiceFixture();

    // Connects the client (the handshake runs on this thread).
    void connect();
    // A complete job object of the stand-in's form.
    static Json::Value job(int id, const char* state, const char* conclusion = nullptr);

    standin::Server server;
    std::unique_ptr<brindlex::BrindlexQt> service;
};

}  // namespace test
