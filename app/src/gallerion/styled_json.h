#pragma once

#include <json/value.h>

#include <string>

namespace Gallerion {

// The value as the JSON library's styled writer puts it: one member per
// line, indented by three spaces, ending with a line end.
std::string styledJson(const Json::Value& value);

// The value for a log entry about something the service sent: its styled
// text when that is short, else its first few kilobytes on one line, so a
// huge reply never makes a huge entry.
std::string loggedJson(const Json::Value& value);

}  // namespace Gallerion
