// The things of the sharing service's API: creating, changing, publishing
// and deleting a thing, and attaching a file to it in three steps (the
// upload intent here, the form at the storage, the confirmation here).

#include "server_private.h"

#include <json/reader.h>

#include <memory>
#include <string>

namespace gallerion_standin {

namespace {

// The request's body as JSON; false when it is none.
bool jsonBody(const Call& call, Json::Value& value) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(call.body.data(), call.body.data() + call.body.size(), &value,
                             &errors);
    } catch (const std::exception&) {
        return false;
    }
}

// The thing's number from the route's first "*"; 0 when it is none.
int thingNumber(const Call& call) {
    const std::string& text = call.wildcards.at(0);
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::stoi(text);
}

}  // namespace

void Server::Private::createThing(Call& call, httplib::Response& response) {
    Json::Value metadata;
    std::string error;
    if (!jsonBody(call, metadata)) {
        jsonError(response, 400, "The body is no JSON");
    } else if (!ThingStore::validMetadata(metadata, true, error)) {
        jsonError(response, 400, error);
    } else {
        jsonAnswer(response, 201, withMarkers(things.create(call.user, metadata)));
    }
}

void Server::Private::getThing(Call& call, httplib::Response& response) {
    const Json::Value record = things.find(thingNumber(call));
    if (record.isNull()) {
        jsonError(response, 404, "Not Found");
    } else {
        jsonAnswer(response, 200, withMarkers(record));
    }
}

void Server::Private::updateThing(Call& call, httplib::Response& response) {
    Json::Value metadata;
    Json::Value record;
    std::string error;
    if (!jsonBody(call, metadata)) {
        jsonError(response, 400, "The body is no JSON");
    } else if (!ThingStore::validMetadata(metadata, false, error)) {
        jsonError(response, 400, error);
    } else if (!things.update(thingNumber(call), metadata, record)) {
        jsonError(response, 404, "Not Found");
    } else {
        jsonAnswer(response, 200, withMarkers(record));
    }
}

void Server::Private::publishThing(Call& call, httplib::Response& response) {
    Json::Value record;
    if (!things.publish(thingNumber(call), record)) {
        jsonError(response, 404, "Not Found");
    } else {
        jsonAnswer(response, 200, withMarkers(record));
    }
}

void Server::Private::deleteThing(Call& call, httplib::Response& response) {
    Json::Value record;
    if (!things.remove(thingNumber(call), record)) {
        jsonError(response, 404, "Not Found");
    } else {
        jsonAnswer(response, 200, withMarkers(record));
    }
}

void Server::Private::announceFile(Call& call, httplib::Response& response) {
    const int thing = thingNumber(call);
    Json::Value announced;
    if (!jsonBody(call, announced) || !announced.isObject() || !announced["filename"].isString() ||
        announced["filename"].asString().empty()) {
        jsonError(response, 400, "The body must be {\"filename\": <name>}");
        return;
    }
    if (things.find(thing).isNull()) {
        jsonError(response, 404, "Not Found");
        return;
    }
    const ThingStore::Intent intent = things.announce(
        thing, announced["filename"].asString(),
        url(Role::Api) + "things/" + std::to_string(thing) + "/files/<file>/uploaded");
    Json::Value answer(Json::objectValue);
    answer["action"] = url(Role::Storage);
    Json::Value& fields = answer["fields"] = Json::Value(Json::objectValue);
    for (const auto& [name, value] : intent.fields) fields[name] = value;
    jsonAnswer(response, 200, answer);
}

void Server::Private::completeFile(Call& call, httplib::Response& response) {
    const std::string& file = call.wildcards.at(1);
    Json::Value record;
    if (file.empty() || file.size() > 9 ||
        file.find_first_not_of("0123456789") != std::string::npos ||
        !things.complete(thingNumber(call), std::stoi(file), record)) {
        jsonError(response, 404, "No upload of that file for that thing");
        return;
    }
    jsonAnswer(response, 200, record);
}

}  // namespace gallerion_standin
