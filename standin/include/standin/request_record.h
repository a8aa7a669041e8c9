#pragma once

#include <json/value.h>

#include <optional>
#include <string>

namespace standin {

// One request or notification the stand-in received (control calls excepted).
struct RequestRecord {
    long sequence = 0;   // 1, 2, ... in order of arrival over all connections
    int connection = 0;  // number of the connection, 1 for the first accepted
    std::string method;
    Json::Value params;  // null when the message had no "params"
    Json::Value id;      // null for a notification
    // The bytes of the file the request hands the service to read, as they
    // were when it arrived (the firmware file of "uploadfirmware"); none for
    // other methods or when the file could not be read.
    std::optional<std::string> file;

    Json::Value toJson() const;
};

}  // namespace standin
