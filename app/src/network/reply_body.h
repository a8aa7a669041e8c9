#pragma once

#include <json/value.h>

#include <cstddef>

namespace suite {

// Reads the body of a network reply as one JSON document: the text up to its
// first zero byte, comments allowed. False when the text is no JSON, also when
// it nests deeper than the JSON reader goes: the reader's exception ends here,
// so a reply's slot can report the answer as unreadable like any other.
bool parseReplyBody(const char* data, std::size_t size, Json::Value& document);

}  // namespace suite
