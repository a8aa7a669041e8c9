// Any answer to the upload intent, read as the attachment reads it: parsed
// as JSON, then its fields and storage address. Only the JSON access errors
// (and the reader's own on input nested too deep) may come out; what is read
// is the nine fields in form order with the reply's texts, and the copy for
// the log never shows the policy or the signature.
#include "gallerion/upload_intent.h"
#include "network/json_access.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json::Value intent;
    try {
        intent = Json::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;
    }

    const Json::Value masked = Gallerion::maskedUploadIntent(intent);
    if (masked.isObject() && masked["fields"].isObject()) {
        for (const char* secret : {"policy", "signature"}) {
            if (masked["fields"].isMember(secret) && masked["fields"][secret] != "********") {
                __builtin_trap();
            }
        }
    }

    Gallerion::UploadIntent read;
    try {
        read = Gallerion::readUploadIntent(intent);
    } catch (const Json::KeyError&) {
        return 0;
    } catch (const Json::TypeError&) {
        return 0;
    }
    if (read.fields.size() != Gallerion::kUploadFormFields.size()) __builtin_trap();
    for (std::size_t i = 0; i < read.fields.size(); ++i) {
        const char* name = Gallerion::kUploadFormFields[i];
        if (read.fields[i].first != name) __builtin_trap();
        if (intent["fields"][name].asString() != read.fields[i].second) __builtin_trap();
    }
    if (intent["action"].asString() != read.action) __builtin_trap();
    return 0;
}
