/*
 * Turns JSON values into text, in full or bounded for the log.
 */
#include "gallerion/styled_json.h"

#include <brindlex/json_extract.h>

#include <json/writer.h>

namespace Gallerion {

std::string styledJson(const Json::Value& value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

std::string loggedJson(const Json::Value& value) {
    constexpr std::size_t kLimit = 4096;
    std::string text = brindlex::excerptText(value, kLimit);
    // An excerpt over 4096 bytes is logged as it is; a shorter one is replaced by the styled text.
    if (text.size() <= kLimit) text = styledJson(value);
    return text;
}

}  // namespace Gallerion
