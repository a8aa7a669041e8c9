#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

namespace brindlex {

// A port the service sees, with the USB identity of the device behind it.
struct Port {
    Port() = default;
    // Reads every member from the service's port object; raises
    // std::runtime_error (see json_extract.h) when one is missing or of
    // another type.
    explicit Port(const Json::Value& json);

    std::map<std::string, std::vector<std::string>> driverProfiles;
    std::string iserial;  // USB serial number
    std::string name;     // the key the service knows the port by
    std::string label;
    int vid = 0;  // USB vendor id
    int pid = 0;  // USB product id

    // Ports order by name alone, so a set holds one port per name.
    bool operator<(const Port& other) const { return name < other.name; }
};

// A readable form of the port, for the log.
std::string to_string(const Port& port);

}  // namespace brindlex
