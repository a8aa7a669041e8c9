#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gallerion_standin {

// Decodes an application/x-www-form-urlencoded text: "&"-separated
// name=value pairs, "+" for a space, percent escapes. A name given twice
// keeps its first value.
std::map<std::string, std::string> decodeForm(const std::string& text);
// Decodes percent escapes (and "+" as a space when `plusIsSpace`); a "%"
// without two hexadecimal digits stays as it is.
std::string percentDecode(const std::string& text, bool plusIsSpace);

// The name=value pairs of Cookie headers ("a=1; b=2"); parts without "=" are
// left out, spaces around names and values are trimmed.
std::vector<std::pair<std::string, std::string>> cookiePairs(const std::string& header);

// `bytes` random bytes from the system's generator as lowercase hexadecimal.
std::string randomHex(std::size_t bytes);

// Whether two texts are equal, in a time that does not depend on where they
// differ.
bool sameSecret(const std::string& a, const std::string& b);

// A copy of `value` whose texts have every marker ("${api}" ...) replaced.
Json::Value withMarkersReplaced(const Json::Value& value,
                                const std::vector<std::pair<std::string, std::string>>& markers);

// Compact JSON text.
std::string jsonText(const Json::Value& value);

}  // namespace gallerion_standin
