/*
 * Produces the data the servers work from: users, OAuth clients, API documents and the catalogue
 * folder. A scenario is either the built-in one or the built-in one with the members of a JSON
 * file put in its place. fromFile() reads and parses, fromJson() checks and fills in, and the
 * lookups serve both the duplicate checks here and later callers. Input that breaks a rule throws
 * std::runtime_error with the place of the fault, so no half-filled scenario is returned.
 */
#include <gallerion_standin/scenario.h>

#include "default_categories.h"
#include "file_writes.h"
#include "relative_path.h"

#include <json/reader.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace gallerion_standin {

const char* const Scenario::defaultUserName = "maker";
const char* const Scenario::defaultUserPassword = "maker-password";
// Made-up credentials of the tests' client, shaped like the service's.
const char* const Scenario::defaultClientId = "5f3c9a1e7b2d4c8a0e61";
const char* const Scenario::defaultClientSecret = "9d0a0fdf8aed1d1e51c221dedad045f1";
const char* const Scenario::defaultClientRedirect = "https://client.invalid/signed-in";

namespace {

// The length must match exactly and capital letters are refused. The cast matters because isdigit
// is undefined for negative values, which a plain char above 0x7f can have.
bool isLowerHex(const std::string& text, std::size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) {
            return false;
        }
    }
    return true;
}

// The place goes in front of the message, and callers extend it as they go deeper, which gives for
// instance: s.json: users[2]: "name" is missing.
[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Expects an object. An absent optional member gives an empty string, but one that is present must
// be a string even when optional, so a null is an error and not the same as leaving it out.
std::string text(const Json::Value& object, const char* key, const std::string& where,
                 bool required) {
    if (!object.isMember(key)) {
        if (required) {
            bad(where, std::string("\"") + key + "\" is missing");
        }
        return {};
    }
    if (!object[key].isString()) {
        bad(where, std::string("\"") + key + "\" must be a string");
    }
    return object[key].asString();
}

// Refusing unknown names means that a misspelt member is reported instead of silently falling back
// to a default. Callers check isObject() first, because getMemberNames() needs an object.
void onlyMembers(const Json::Value& object, std::initializer_list<const char*> known,
                 const std::string& where) {
    for (const std::string& name : object.getMemberNames()) {
        bool found = false;
        for (const char* k : known) {
            found = found || name == k;
        }
        if (!found) {
            bad(where, "unknown member \"" + name + "\"");
        }
    }
}

}  // namespace

// The "${site}" parts are stored as they stand, since the addresses are not known at this point.
// For "maker" the full name becomes "Maker Tester", and the thumbnail ends in the path that the
// avatar route recognises.
Json::Value Scenario::defaultRecord(const std::string& name, int id) {
    std::string fullName = name;
    if (!fullName.empty()) {
        fullName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fullName[0])));
    }
    Json::Value record(Json::objectValue);
    record["id"] = id;
    record["name"] = name;
    record["full_name"] = fullName + " Tester";
    record["public_url"] = "${site}/" + name;
    record["thumbnail"] = "${site}/img/avatars/" + name + ".png";
    record["bio"] = "Makes things on a desktop printer.";
    record["location"] = "Brightwater";
    record["registered"] = "2024-03-14T09:26:53+00:00";
    record["last_active"] = "2026-12-01T17:45:00+00:00";
    record["default_license"] = "cc";
    record["email"] = name + "@example.com";
    return record;
}

Scenario Scenario::defaults() {
    Scenario scenario;
    scenario.users.push_back(
        {defaultUserName, defaultUserPassword, defaultRecord(defaultUserName, 1001)});
    scenario.clients.push_back({defaultClientId, defaultClientSecret, defaultClientRedirect});
    scenario.documents = defaultCategoryDocuments();
    return scenario;
}

Scenario Scenario::fromJson(const Json::Value& document, const std::string& where) {
    if (!document.isObject()) {
        bad(where, "the scenario must be a JSON object");
    }
    onlyMembers(document, {"users", "clients", "documents", "catalogue"}, where);
    // Starting from the defaults is what lets members be left out: a file with only "clients"
    // keeps the built-in user and category tree.
    Scenario scenario = defaults();

    if (document.isMember("users")) {
        const Json::Value& users = document["users"];
        if (!users.isArray()) {
            bad(where, "\"users\" must be an array");
        }
        // A given list replaces the default one, even when it is empty. Without the clearing, a
        // file that defines "maker" itself would fail the duplicate check below.
        scenario.users.clear();
        for (Json::ArrayIndex i = 0; i < users.size(); ++i) {
            const std::string at = where + ": users[" + std::to_string(i) + "]";
            const Json::Value& user = users[i];
            if (!user.isObject()) {
                bad(at, "must be an object");
            }
            onlyMembers(user, {"name", "password", "record"}, at);
            User entry;
            entry.name = text(user, "name", at, true);
            entry.password = text(user, "password", at, true);
            // A name becomes one part of addresses such as the avatar's, so a "/" in it would
            // split it into two.
            if (entry.name.empty() || entry.name.find('/') != std::string::npos) {
                bad(at, "\"name\" must be a name without \"/\"");
            }
            // The entry is not in the list yet, so a match can only be an earlier user of the
            // file.
            if (scenario.findUser(entry.name)) {
                bad(at, "the user \"" + entry.name + "\" is there twice");
            }
            if (user.isMember("record")) {
                if (!user["record"].isObject()) {
                    bad(at, "\"record\" must be an object");
                }
                entry.record = user["record"];
            } else {
                // The number follows the position in the array and counts users that bring their
                // own record: the third user without one gets 1003 even if the first two have
                // theirs.
                entry.record = defaultRecord(entry.name, 1001 + static_cast<int>(i));
            }
            scenario.users.push_back(std::move(entry));
        }
    }

    if (document.isMember("clients")) {
        const Json::Value& clients = document["clients"];
        if (!clients.isArray()) {
            bad(where, "\"clients\" must be an array");
        }
        // The built-in client goes too, so the first client of the file becomes the first of the
        // scenario.
        scenario.clients.clear();
        for (Json::ArrayIndex i = 0; i < clients.size(); ++i) {
            const std::string at = where + ": clients[" + std::to_string(i) + "]";
            const Json::Value& client = clients[i];
            if (!client.isObject()) {
                bad(at, "must be an object");
            }
            onlyMembers(client, {"id", "secret", "redirect"}, at);
            Client entry;
            entry.id = text(client, "id", at, true);
            entry.secret = text(client, "secret", at, true);
            entry.redirect = text(client, "redirect", at, false);
            // A missing redirect and an empty one are treated alike.
            if (entry.redirect.empty()) {
                entry.redirect = defaultClientRedirect;
            }
            if (!isLowerHex(entry.id, 20)) {
                bad(at, "\"id\" must be 20 lowercase hexadecimal digits");
            }
            if (!isLowerHex(entry.secret, 32)) {
                bad(at, "\"secret\" must be 32 lowercase hexadecimal digits");
            }
            if (scenario.findClient(entry.id)) {
                bad(at, "the client \"" + entry.id + "\" is there twice");
            }
            scenario.clients.push_back(std::move(entry));
        }
    }

    if (document.isMember("documents")) {
        const Json::Value& documents = document["documents"];
        if (!documents.isObject()) {
            bad(where, "\"documents\" must be an object of API paths and their JSON");
        }
        // The file's documents are all there are, as its users are.
        scenario.documents.clear();
        for (const std::string& path : documents.getMemberNames()) {
            // Keys must be in the plain form "categories/tools"; a leading or trailing "/" is
            // refused along with "..".
            if (!isPlainRelativePath(path)) {
                bad(where, "documents: \"" + path +
                               "\" is not a path below the API base (no leading \"/\", no \"..\")");
            }
            scenario.documents[path] = documents[path];
        }
    }

    // This is set without a test for the member, so leaving it out gives an empty folder name, for
    // which the catalogue route answers 404.
    scenario.catalogueFolder = text(document, "catalogue", where, false);
    return scenario;
}

// Adds to fromJson() what depends on the file: reading, parsing and the place of a relative
// catalogue folder. The path is also the beginning of the messages about its contents.
Scenario Scenario::fromFile(const std::string& path) {
    std::string contents;
    try {
        contents = readWholeFile(path);
    } catch (const std::exception& e) {
        throw std::runtime_error("scenario: " + std::string(e.what()));
    }
    Json::Value document;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::string errors;
    std::istringstream in(contents);
    if (!Json::parseFromStream(builder, in, &document, &errors)) {
        throw std::runtime_error(path + ": not valid JSON: " + errors);
    }
    Scenario scenario = fromJson(document, path);
    // A relative catalogue folder is taken from the scenario file's folder.
    if (!scenario.catalogueFolder.empty() && scenario.catalogueFolder.front() != '/') {
        // With the scenario at "conf/s.json", "fw" becomes "conf/fw". A scenario path without any
        // slash leaves the folder as it is, relative to the working directory, which is where the
        // file was found.
        const auto slash = path.rfind('/');
        if (slash != std::string::npos) {
            scenario.catalogueFolder = path.substr(0, slash + 1) + scenario.catalogueFolder;
        }
    }
    return scenario;
}

// Compares names exactly, including case, and gives nullptr when there is no match. The pointer
// leads into the users vector, so it must not be kept across a change to that list.
const Scenario::User* Scenario::findUser(const std::string& name) const {
    for (const User& user : users) {
        if (user.name == name) {
            return &user;
        }
    }
    return nullptr;
}

// The same holds here as for findUser(): an exact comparison, nullptr for an unknown identifier,
// and a pointer that is valid only while the clients vector is unchanged.
const Scenario::Client* Scenario::findClient(const std::string& id) const {
    for (const Client& client : clients) {
        if (client.id == id) {
            return &client;
        }
    }
    return nullptr;
}

}  // namespace gallerion_standin
