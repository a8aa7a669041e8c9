/*
 * Builds a port record from the service's JSON and renders it as one line of text for people to
 * read.
 */
#include "brindlex/port.h"

#include <cstdio>

#include "brindlex/json_extract.h"

namespace brindlex {

Port::Port(const Json::Value& json)
    : driverProfiles(extractDriverProfiles(json, "driver_profiles")),
      iserial(extractString(json, "iserial")),
      name(extractString(json, "name")),
      label(extractString(json, "label")),
      vid(extractInt(json, "vid")),
      pid(extractInt(json, "pid")) {}

// With name "ttyACM0", vid 4660, pid 22, iserial "42" and label "Left" this gives "Port ttyACM0
// (1234:0016 serial 42, Left)"; an empty serial or label is left out with its separator.
std::string to_string(const Port& port) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "%04x:%04x", static_cast<unsigned>(port.vid),
                  static_cast<unsigned>(port.pid));
    std::string text = "Port " + port.name + " (" + ids;
    if (!port.iserial.empty()) {
        text += " serial " + port.iserial;
    }
    if (!port.label.empty()) {
        text += ", " + port.label;
    }
    text += ")";
    return text;
}

}  // namespace brindlex
