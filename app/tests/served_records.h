#pragma once

#include <testsupport/web_standin.h>

#include <json/value.h>

#include <string>

namespace gallerionTest {

// A user's record as the web stand-in serves it: the scenario's record with
// the stand-in's addresses put in place of its markers.
Json::Value servedUserRecord(testsupport::WebStandin& standin, const std::string& userName);

}  // namespace gallerionTest
