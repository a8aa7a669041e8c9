#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace standin {

class ConnectionSet;
class Listener;
class ServiceState;

// What a test control works on.
struct ControlContext {
    ServiceState& state;
    ConnectionSet& connections;
    Listener& listener;
};

// Carries out one test control with the params of its call; throws
// std::invalid_argument naming what is wrong with them. Handlers live in
// test_controls.cpp, registered in its table, whose help texts the program's
// --help lists; a control that tests call in-process also gets a member
// function of Server.
using ControlHandler = Json::Value (*)(ControlContext& context, const Json::Value& params);

struct ControlEntry {
    // Without the "standin." prefix.
    std::string name;
    ControlHandler handler;
    // For the help text: the params form and what the control does; lines
    // after the first continue the description.
    std::string help;
};

// The prefix of the control methods on the socket.
constexpr const char kControlPrefix[] = "standin.";

// Every test control, in the order the help lists them.
const std::vector<ControlEntry>& controlCatalogue();

// Runs the control method ("standin.answer", ...) with the service lock
// held. Throws ServiceFault (method not found) for an unknown control and
// std::invalid_argument (or std::runtime_error) for a control that fails.
Json::Value runControl(ControlContext& context, const std::string& method,
                       const Json::Value& params);

}  // namespace standin
