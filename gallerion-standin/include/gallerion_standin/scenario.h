#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

namespace gallerion_standin {

// What the web services' stand-in starts with: its users, the OAuth clients
// it knows, documents its API serves as they stand, and the catalogue folder.
// Read from a JSON file whose form the program's help describes (helpText).
//
// Text values of user records and documents may hold the markers "${api}",
// "${site}", "${storage}" and "${catalogue}": the server puts its addresses
// in their place when it serves them (apiBaseUrl ends with "/", the others
// do not), so that a record can point at the stand-in itself.
struct Scenario {
    struct User {
        std::string name;
        std::string password;
        // The record the API serves for the user: "id", "name", "full_name",
        // "public_url", "thumbnail", "bio", "location", "registered",
        // "last_active", "default_license", "email". Served as it stands, so a
        // test can leave members out.
        Json::Value record;
    };
    struct Client {
        std::string id;      // 20 lowercase hexadecimal digits
        std::string secret;  // 32 lowercase hexadecimal digits
        // Where the authorisation sends the browser: "<redirect>?code=<code>".
        std::string redirect;
    };

    std::vector<User> users;
    std::vector<Client> clients;
    // API paths relative to the API base address ("categories", "licenses",
    // "categories/tools") and the JSON each GET of them answers. The
    // defaults hold a category tree of two levels: "categories" lists the
    // top level, and each category's document ("categories/tools", ...)
    // names its "parent" and lists its "children".
    std::map<std::string, Json::Value> documents;
    // Where the catalogue's files are; empty: the catalogue has none.
    std::string catalogueFolder;

    // One user ("maker", password "maker-password", a full record) and one
    // client (defaultClientId, defaultClientSecret) for tests.
    static Scenario defaults();
    static const char* const defaultUserName;
    static const char* const defaultUserPassword;
    static const char* const defaultClientId;
    static const char* const defaultClientSecret;
    static const char* const defaultClientRedirect;

    // A complete user record for `name` with made-up values.
    static Json::Value defaultRecord(const std::string& name, int id);

    // Reads the JSON form; members left out keep the defaults (a user without
    // "record" gets defaultRecord). Throws std::runtime_error naming the
    // file and the member at fault.
    static Scenario fromJson(const Json::Value& document, const std::string& where = "scenario");
    static Scenario fromFile(const std::string& path);

    const User* findUser(const std::string& name) const;
    const Client* findClient(const std::string& id) const;
};

// The program's --help text: options, what each server answers, the lines
// it prints and the scenario's form.
std::string helpText();

}  // namespace gallerion_standin
