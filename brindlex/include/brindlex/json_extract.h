#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

namespace brindlex {

// Readers of JSON received from the service that never raise, whatever the
// type of the value.

// The member of an object, or null when the value is not an object or has no
// such member.
const Json::Value* findMember(const Json::Value& json, const char* key);

// Which numbers readInt takes: every number with a whole value within int
// range ("4" and "4.0" alike), or only those written as integers ("4").
enum class IntegerForm { WholeNumber, IntegerOnly };

// A number within int range, as an int.
bool readInt(const Json::Value& value, int& out, IntegerForm form = IntegerForm::WholeNumber);

// Any number within int range, its fraction dropped.
bool readTruncatedInt(const Json::Value& value, int& out);

// A number within float range, as a float.
bool readFloat(const Json::Value& value, float& out);

// The value as indented text with the white space at both ends removed, for
// log entries and messages.
std::string styledText(const Json::Value& value);

// The value on one line, cut after `limit` bytes (marked by " ..." at the
// end), for log entries about values from the service: however large or deep
// the value, the text is bounded and making it costs no more than the limit
// (but for one long string member, which is cut after it is quoted).
constexpr std::size_t kExcerptLimit = 1024;
std::string excerptText(const Json::Value& value, std::size_t limit = kExcerptLimit);

// Strict readers of one member of a JSON object received from the service.
// Each raises std::runtime_error with a fixed text when the value is not an
// object, lacks the key or holds a member of another type.

// The value must be an object holding the key.
void ensureJsonContains(const Json::Value& json, const std::string& key);

int extractInt(const Json::Value& json, const std::string& key);
std::string extractString(const Json::Value& json, const std::string& key);
std::vector<std::string> extractStringVector(const Json::Value& json, const std::string& key);

// An object whose members are arrays of strings, as a map from member name to
// the strings.
std::map<std::string, std::vector<std::string>> extractDriverProfiles(const Json::Value& json,
                                                                      const std::string& key);

}  // namespace brindlex
