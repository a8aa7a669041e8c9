#pragma once

#include <gallerion_standin/server.h>

#include <json/value.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gallerion_standin {

// The things users made on the stand-in's API and the files announced for
// them: what the thing routes create, change and delete, and what the
// storage checks an upload form against. Thread-safe.
class ThingStore {
public:
    // One file announced by an upload intent.
    struct Intent {
        int thing = 0;
        int file = 0;
        std::string fileName;
        // The nine form fields, in form order.
        std::vector<std::pair<std::string, std::string>> fields;
        bool uploaded = false;
        std::size_t size = 0;
    };

    // The fields of an upload form, in the order the form sends them.
    static const std::vector<std::string>& formFields();

    // A new thing of the user from the request's metadata; its record.
    Json::Value create(const std::string& user, const Json::Value& metadata);
    // The thing's record, or null when there is none.
    Json::Value find(int id) const;
    // Replaces the members given; false when there is no such thing.
    bool update(int id, const Json::Value& metadata, Json::Value& record);
    bool publish(int id, Json::Value& record);
    bool remove(int id, Json::Value& record);

    // Announces a file for the thing: the intent with its form fields.
    // `completion` is the API address the storage sends the browser to, with
    // "<file>" standing for the file's number.
    Intent announce(int thing, const std::string& fileName, const std::string& completion);
    // Checks an upload form against the intent whose "key" it carries:
    // every field as announced, and a part "file" with a file name last.
    // Forms whose key names no intent are not checked. False, with the
    // reason, when the form does not match its intent.
    bool takeUpload(const Server::Upload& upload, std::string& error);
    // Adds an uploaded file to its thing; its record, or false when the file
    // was not announced for the thing or not uploaded.
    bool complete(int thing, int file, Json::Value& record);

    // Metadata members and their JSON types; false with the reason when one
    // has the wrong type or, for a new thing, "name" is missing.
    static bool validMetadata(const Json::Value& metadata, bool creating, std::string& error);

private:
    mutable std::mutex mutex;
    std::map<int, Json::Value> things;
    std::map<std::string, Intent> intents;  // by the form's "key"
    int nextThing = 1;
    int nextFile = 1;
};

}  // namespace gallerion_standin
