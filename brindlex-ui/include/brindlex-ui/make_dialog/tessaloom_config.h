#pragma once

#include <json/value.h>

#include <QString>

namespace brindlex {

// The slicer settings document "tessaloom.json" of a custom profile.

// Parses the file (comments allowed). Throws std::runtime_error "Failed to
// open tessaloom.json" or "Failed to parse tessaloom.json".
Json::Value readTessaloomConfig(const QString& path);

// Writes the document as indented JSON. The old file stays whole until the
// new one is complete; throws std::runtime_error "Failed to open
// tessaloom.json for write" when it cannot be replaced.
void writeTessaloomConfig(const QString& path, const Json::Value& document);

}  // namespace brindlex
