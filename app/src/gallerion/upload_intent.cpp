/*
 * Reads the service's upload intent into an action and an ordered list of form fields, and makes a
 * masked copy for the log.
 */
#include "gallerion/upload_intent.h"

#include "network/json_access.h"

namespace Gallerion {

// readUploadFields walks this array, so its order becomes the form's order, and each name listed
// is one the reply must contain.
const std::array<const char*, 9> kUploadFormFields = {
    "AWSAccessKeyId",          "bucket", "key",       "acl",
    "success_action_redirect", "policy", "signature", "Content-Type",
    "Content-Disposition"};

std::vector<std::pair<std::string, std::string>> readUploadFields(const Json::Value& intent) {
    const Json::Value fields = Json::objectMember(intent, "fields");
    std::vector<std::pair<std::string, std::string>> read;
    read.reserve(kUploadFormFields.size());
    for (const char* name : kUploadFormFields) {
        read.emplace_back(name, Json::objectMemberAs<std::string>(fields, name));
    }
    return read;
}

UploadIntent readUploadIntent(const Json::Value& intent) {
    UploadIntent read;
    read.fields = readUploadFields(intent);
    read.action = Json::objectMemberAs<std::string>(intent, "action");
    return read;
}

Json::Value maskedUploadIntent(const Json::Value& intent) {
    Json::Value masked = intent;
    // The type is tested first because JsonCpp's lookup by name fails on values such as arrays and
    // texts.
    if (masked.isObject() && masked["fields"].isObject()) {
        Json::Value& fields = masked["fields"];
        for (const char* secret : {"policy", "signature"}) {
            // Assigning without this test would add the member and make an absent field look
            // present in the log.
            if (fields.isMember(secret)) fields[secret] = "********";
        }
    }
    return masked;
}

}  // namespace Gallerion
