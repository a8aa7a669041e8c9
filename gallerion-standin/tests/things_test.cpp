// The things of the stand-in's API, the file announcements, the storage's
// check of upload forms against them, the confirmations, the users'
// pictures and the default category tree.
#include "web_client.h"

#include <gallerion_standin/server.h>

#include <testsupport/json.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::testing::trustingClient;

class StandinThingsTest : public ::testing::Test {
protected:
    StandinThingsTest() : api(trustingClient(standin, Role::Api)) {
        headers.emplace("Authorization", "Bearer " + standin->addToken("maker"));
    }

    // An API request; its status and body as JSON (null when it is none).
    std::pair<int, Json::Value> call(const std::string& method, const std::string& path,
                                     const std::string& body = {}) {
        // GET and DELETE ignore the body argument. Any method name other than GET, POST and PATCH
        // ends up as a DELETE, a misspelt one included.
        httplib::Result reply =
            method == "GET"     ? api->Get(path, headers)
            : method == "POST"  ? api->Post(path, headers, body, "application/json")
            : method == "PATCH" ? api->Patch(path, headers, body, "application/json")
                                : api->Delete(path, headers);
        // Without a response there is no status to return, so the test fails by exception here.
        if (!reply) throw std::runtime_error("no answer to " + method + " " + path);
        Json::Value json;
        try {
            // A body that does not parse leaves json null, so callers can still check the status
            // that came with it.
            json = testsupport::parseJson(reply->body);
        } catch (const std::runtime_error&) {
        }
        return {reply->status, json};
    }

    testsupport::WebStandin standin;
    std::unique_ptr<httplib::SSLClient> api;
    httplib::Headers headers;
};

TEST_F(StandinThingsTest, ThingsAreCreatedChangedPublishedAndDeleted) {
    const auto [created, thing] =
        call("POST", "/api/things/", R"({"name": "Boat", "license": "cc", "tags": ["a"]})");
    ASSERT_EQ(201, created);
    const std::string id = std::to_string(thing["id"].asInt());
    EXPECT_GT(thing["id"].asInt(), 0);
    EXPECT_EQ(standin->apiBaseUrl() + "things/" + id, thing["url"].asString());
    EXPECT_FALSE(thing["is_published"].asBool());

    struct Step {
        const char* method;
        std::string path;
        std::string body;
        int status;
        const char* member;  // checked in the answer when the status is 200
        Json::Value value;
    };
    // The steps share one thing and depend on their order. The rename to Ship must survive the two
    // refused patches, because the deletion answers with the thing as it last was; reading and
    // publishing give 404 only after that deletion.
    const std::vector<Step> steps = {
        {"PATCH", "/api/things/" + id + "/", R"({"name": "Ship"})", 200, "name", "Ship"},
        {"GET", "/api/things/" + id, "", 200, "tags", testsupport::parseJson(R"(["a"])")},
        {"PATCH", "/api/things/" + id, R"({"tags": "a"})", 400, "", {}},
        {"PATCH", "/api/things/" + id, "no json", 400, "", {}},
        {"POST", "/api/things/" + id + "/publish", "", 200, "is_published", true},
        {"DELETE", "/api/things/" + id, "", 200, "name", "Ship"},
        {"GET", "/api/things/" + id, "", 404, "", {}},
        {"POST", "/api/things/" + id + "/publish", "", 404, "", {}},
        {"POST", "/api/things/", R"({"license": "cc"})", 400, "", {}},
        {"POST", "/api/things/", R"({"name": 5})", 400, "", {}},
    };
    for (const Step& step : steps) {
        const auto [status, answer] = call(step.method, step.path, step.body);
        EXPECT_EQ(step.status, status) << step.method << " " << step.path << " " << step.body;
        if (status == 200) {
            // Steps that expect an error carry an empty member name and a null value, so the
            // comparison is meant for 200 answers only.
            EXPECT_JSON_EQ(answer[step.member], step.value) << step.path;
        }
    }
}

TEST_F(StandinThingsTest, AFileIsAnnouncedUploadedWithItsFieldsAndConfirmed) {
    const auto [created, thing] = call("POST", "/api/things/", R"({"name": "Boat"})");
    ASSERT_EQ(201, created);
    const std::string files = "/api/things/" + std::to_string(thing["id"].asInt()) + "/files";
    EXPECT_EQ(400, call("POST", files, R"({"name": "x"})").first);
    EXPECT_EQ(404, call("POST", "/api/things/999/files", R"({"filename": "x"})").first);

    const auto [announced, intent] = call("POST", files, R"({"filename": "boat.stl"})");
    ASSERT_EQ(200, announced);
    EXPECT_EQ(standin->storageUrl(), intent["action"].asString());
    // This order becomes the order of the form's parts, and the edits below count on it: index 3
    // is acl and index 6 is signature.
    const char* const names[] = {"AWSAccessKeyId",          "bucket", "key",       "acl",
                                 "success_action_redirect", "policy", "signature", "Content-Type",
                                 "Content-Disposition"};
    httplib::MultipartFormDataItems form;
    for (const char* name : names) {
        ASSERT_TRUE(intent["fields"][name].isString()) << name;
        form.push_back({name, intent["fields"][name].asString(), "", ""});
    }
    const std::string completion = intent["fields"]["success_action_redirect"].asString();
    // With position 0, rfind can match only at the start, so this is a prefix test. It must hold
    // before the base URL's length is cut off below.
    ASSERT_EQ(0u, completion.rfind(standin->apiBaseUrl(), 0)) << completion;
    // Turns the absolute URL into a path that call() accepts: the base URL followed by "things/12"
    // becomes "/api/things/12".
    const std::string completionPath = "/api/" + completion.substr(standin->apiBaseUrl().size());
    // Not uploaded yet.
    EXPECT_EQ(404, call("POST", completionPath).first);

    auto storage = trustingClient(standin, Role::Storage);
    struct Case {
        const char* name;
        httplib::MultipartFormDataItems form;
        int status;
    };
    // Each variant is edited in its own copy, so form keeps the announced fields unchanged for the
    // next one.
    auto changed = form;
    changed[6].content = "forged";
    auto withoutAcl = form;
    withoutAcl.erase(withoutAcl.begin() + 3);
    auto fileFirst = form;
    // The fields are complete here but follow the file; the accepted form has the file last.
    fileFirst.insert(fileFirst.begin(), {"file", "solid", "boat.stl", "application/sla"});
    auto withFile = form;
    withFile.push_back({"file", "solid boat", "boat.stl", "application/sla"});
    // The accepted form comes last, which also shows that the four refusals before it leave the
    // announcement open. The confirmation below needs its upload.
    const std::vector<Case> cases = {
        {"a signature changed", changed, 403},
        {"a field missing", withoutAcl, 403},
        {"no file", form, 403},
        {"the file first", fileFirst, 403},
        {"the form as announced", withFile, 303},
    };
    for (const Case& c : cases) {
        const auto reply = storage->Post("/", c.form);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(c.status, reply->status) << c.name;
        if (c.status == 303) {
            EXPECT_EQ(completion, reply->get_header_value("Location"));
        }
    }

    const auto [confirmed, file] = call("POST", completionPath);
    EXPECT_EQ(200, confirmed);
    EXPECT_EQ("boat.stl", file["name"].asString());
    // The size is that of the accepted form's content, "solid boat": 5 + 1 + 4 bytes. The "solid"
    // of a refused form would give 5.
    EXPECT_EQ(10, file["size"].asInt());
    const auto [read, record] = call("GET", "/api/things/" + std::to_string(thing["id"].asInt()));
    ASSERT_EQ(1u, record["files"].size());
    // Each announcement is confirmed once.
    EXPECT_EQ(404, call("POST", completionPath).first);
}

TEST_F(StandinThingsTest, PicturesOfUsersAndTheDefaultCategoryTree) {
    auto site = trustingClient(standin, Role::Site);
    const auto picture = site->Get("/img/avatars/maker.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(200, picture->status);
    EXPECT_EQ("image/png", picture->get_header_value("Content-Type"));
    // These eight bytes are the PNG signature. Only this prefix is compared, not the picture after
    // it.
    EXPECT_EQ(0u, picture->body.rfind("\x89PNG\r\n\x1a\n", 0));
    const auto nobody = site->Get("/img/avatars/nobody.png");
    ASSERT_TRUE(nobody);
    EXPECT_EQ(404, nobody->status);

    const auto [listed, top] = call("GET", "/api/categories");
    ASSERT_EQ(200, listed);
    ASSERT_EQ(3u, top.size());
    int children = 0;
    for (const Json::Value& category : top) {
        const std::string url = category["url"].asString();
        // The listing holds absolute URLs. Following them through call(), instead of building
        // paths from names, tests that the links themselves lead to a document.
        const auto [found, document] =
            call("GET", "/api/" + url.substr(standin->apiBaseUrl().size()));
        ASSERT_EQ(200, found) << url;
        EXPECT_EQ(url, document["url"].asString());
        // Top categories have no parent member and their children have no children member, which
        // limits the tree to two levels.
        EXPECT_FALSE(document.isMember("parent")) << url;
        for (const Json::Value& child : document["children"]) {
            const std::string childUrl = child["url"].asString();
            const auto [childFound, childDocument] =
                call("GET", "/api/" + childUrl.substr(standin->apiBaseUrl().size()));
            ASSERT_EQ(200, childFound) << childUrl;
            EXPECT_EQ(url, childDocument["parent"]["url"].asString());
            EXPECT_FALSE(childDocument.isMember("children"));
            ++children;
        }
    }
    // This is the sum over the three top categories. It also catches empty children lists, for
    // which the checks in the inner loop would never run.
    EXPECT_EQ(3, children);
}

}  // namespace
