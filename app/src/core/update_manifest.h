#pragma once

#include <zaziv/version.h>

#include <json/value.h>

namespace suite {

// The newest release an update manifest offers: the manifest's members are
// named by version, and of equal versions the first name wins.
struct UpdateRelease {
    // 0.0.0.0 when the manifest names no release (or is no object).
    Vantrell::Version version;
    // The member of that release; null when there is none.
    Json::Value entry;
};

UpdateRelease newestRelease(const Json::Value& manifest);

}  // namespace suite
