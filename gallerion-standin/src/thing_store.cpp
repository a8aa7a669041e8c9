#include "thing_store.h"

#include "web_forms.h"

#include <algorithm>

namespace gallerion_standin {

const std::vector<std::string>& ThingStore::formFields() {
    static const std::vector<std::string> fields = {
        "AWSAccessKeyId",          "bucket", "key",       "acl",
        "success_action_redirect", "policy", "signature", "Content-Type",
        "Content-Disposition"};
    return fields;
}

bool ThingStore::validMetadata(const Json::Value& metadata, bool creating, std::string& error) {
    if (!metadata.isObject()) {
        error = "The thing's metadata must be a JSON object";
        return false;
    }
    if (creating && !metadata.isMember("name")) {
        error = "A thing needs a \"name\"";
        return false;
    }
    for (const char* text : {"name", "license", "category", "description"}) {
        if (metadata.isMember(text) && !metadata[text].isString()) {
            error = std::string("\"") + text + "\" must be a text";
            return false;
        }
    }
    if (metadata.isMember("tags")) {
        const Json::Value& tags = metadata["tags"];
        const bool texts =
            tags.isArray() && std::all_of(tags.begin(), tags.end(),
                                          [](const Json::Value& tag) { return tag.isString(); });
        if (!texts) {
            error = "\"tags\" must be an array of texts";
            return false;
        }
    }
    return true;
}

Json::Value ThingStore::create(const std::string& user, const Json::Value& metadata) {
    std::lock_guard<std::mutex> lock(mutex);
    const int id = nextThing++;
    Json::Value record(Json::objectValue);
    record["id"] = id;
    record["name"] = metadata["name"];
    record["license"] = metadata.get("license", "cc");
    record["category"] = metadata.get("category", "");
    record["description"] = metadata.get("description", "");
    record["tags"] = metadata.get("tags", Json::Value(Json::arrayValue));
    record["creator"] = user;
    record["is_published"] = false;
    record["url"] = "${api}things/" + std::to_string(id);
    record["public_url"] = "${site}/zaziv:" + std::to_string(id);
    record["files"] = Json::Value(Json::arrayValue);
    things[id] = record;
    return record;
}

Json::Value ThingStore::find(int id) const {
    std::lock_guard<std::mutex> lock(mutex);
    const auto thing = things.find(id);
    return thing == things.end() ? Json::Value() : thing->second;
}

bool ThingStore::update(int id, const Json::Value& metadata, Json::Value& record) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto thing = things.find(id);
    if (thing == things.end()) return false;
    for (const char* member : {"name", "license", "category", "description", "tags"}) {
        if (metadata.isMember(member)) thing->second[member] = metadata[member];
    }
    record = thing->second;
    return true;
}

bool ThingStore::publish(int id, Json::Value& record) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto thing = things.find(id);
    if (thing == things.end()) return false;
    thing->second["is_published"] = true;
    record = thing->second;
    return true;
}

bool ThingStore::remove(int id, Json::Value& record) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto thing = things.find(id);
    if (thing == things.end()) return false;
    record = thing->second;
    things.erase(thing);
    return true;
}

ThingStore::Intent ThingStore::announce(int thing, const std::string& fileName,
                                        const std::string& completion) {
    std::lock_guard<std::mutex> lock(mutex);
    Intent intent;
    intent.thing = thing;
    intent.file = nextFile++;
    intent.fileName = fileName;
    const std::string key =
        "uploads/" + std::to_string(thing) + "/" + std::to_string(intent.file) + "/" + fileName;
    std::string redirect = completion;
    redirect.replace(redirect.find("<file>"), 6, std::to_string(intent.file));
    const std::string values[] = {"STANDINACCESSKEY0001",
                                  "gallerion-standin-things",
                                  key,
                                  "public-read",
                                  redirect,
                                  "policy-" + randomHex(24),
                                  "signature-" + randomHex(20),
                                  "application/sla",
                                  "attachment; filename=\"" + fileName + "\""};
    for (std::size_t i = 0; i < formFields().size(); ++i) {
        intent.fields.emplace_back(formFields()[i], values[i]);
    }
    intents[key] = intent;
    return intent;
}

bool ThingStore::takeUpload(const Server::Upload& upload, std::string& error) {
    const auto key = upload.fields.find("key");
    if (key == upload.fields.end()) return true;
    std::lock_guard<std::mutex> lock(mutex);
    const auto intent = intents.find(key->second);
    if (intent == intents.end()) return true;
    for (const auto& [name, value] : intent->second.fields) {
        const auto given = upload.fields.find(name);
        if (given == upload.fields.end()) {
            error = "The form lacks the field " + name;
            return false;
        }
        if (!sameSecret(given->second, value)) {
            error = "The field " + name + " is not the one the intent gave";
            return false;
        }
    }
    if (upload.parts.empty() || upload.parts.back().name != "file" ||
        upload.parts.back().fileName.empty()) {
        error = "The form's last part must be the file";
        return false;
    }
    intent->second.uploaded = true;
    intent->second.size = upload.parts.back().content.size();
    return true;
}

bool ThingStore::complete(int thing, int file, Json::Value& record) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = std::find_if(intents.begin(), intents.end(), [&](const auto& entry) {
        return entry.second.thing == thing && entry.second.file == file;
    });
    const auto owner = things.find(thing);
    if (found == intents.end() || !found->second.uploaded || owner == things.end()) return false;
    record = Json::Value(Json::objectValue);
    record["id"] = file;
    record["name"] = found->second.fileName;
    record["size"] = static_cast<Json::UInt64>(found->second.size);
    owner->second["files"].append(record);
    intents.erase(found);
    return true;
}

}  // namespace gallerion_standin
