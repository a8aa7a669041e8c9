// The JSON readers of the profile files, apart from the rest of
// profile_files.cpp: they need neither the GUI nor the file system.
#include "profile/profile_files.h"

#include <json/reader.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace brindlex {
namespace profile_files {

bool parseCommentedJson(const QByteArray& text, Json::Value& document) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.constData(), text.constData() + text.size(), &document, &errors);
    } catch (const Json::Exception&) {
        // The reader throws for some documents (nested too deeply) instead
        // of reporting them.
        return false;
    }
}

Json::Value parseProfileJson(const QByteArray& text) {
    Json::Value doc;
    if (!parseCommentedJson(text, doc)) {
        throw std::runtime_error("profile.json does not contain valid JSON");
    }
    return doc;
}

}  // namespace profile_files
}  // namespace brindlex
