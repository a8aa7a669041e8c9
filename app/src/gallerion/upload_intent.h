#pragma once

#include <json/value.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Gallerion {

// The form fields of a file upload that the service's upload intent hands
// over, in the order the form sends them.
extern const std::array<const char*, 9> kUploadFormFields;

// What the service answers to the intent of attaching a file: where to post
// the form, and the form's fields with their values, in form order.
struct UploadIntent {
    std::string action;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The form fields of the intent reply: its "fields", an object holding each
// of them as a text. Throws Json::KeyError for a missing member and
// Json::TypeError for one of another type (Json::objectMember,
// Json::objectMemberAs).
std::vector<std::pair<std::string, std::string>> readUploadFields(const Json::Value& intent);

// The whole intent reply: the fields as readUploadFields reads them, then
// "action", a text; throws as readUploadFields does.
UploadIntent readUploadIntent(const Json::Value& intent);

// A copy of the intent reply for the log, with the values of the upload's
// "policy" and "signature" masked.
Json::Value maskedUploadIntent(const Json::Value& intent);

}  // namespace Gallerion
