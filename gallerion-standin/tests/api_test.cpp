#include "web_client.h"

#include <gallerion_standin/scenario.h>
#include <gallerion_standin/server.h>

#include <testsupport/json.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Scenario;
using gallerion_standin::testing::trustingClient;

Scenario scenarioWithTwoUsersAndDocuments() {
    Scenario scenario = Scenario::defaults();
    scenario.users.push_back({"second", "pw", testsupport::parseJson(R"({
        "id": 2, "name": "second", "thumbnail": "${site}/img/second.png"})")});
    scenario.documents["categories"] = testsupport::parseJson(R"([
        {"name": "Tools", "url": "${api}categories/tools"}])");
    scenario.documents["categories/tools"] = testsupport::parseJson(R"({
        "name": "Tools", "url": "${api}categories/tools", "note": "${storage}|${catalogue}"})");
    return scenario;
}

TEST(Api, EveryRequestNeedsATokenTheSiteIssued) {
    testsupport::WebStandin standin(scenarioWithTwoUsersAndDocuments());
    const std::string token = standin->addToken("maker");
    struct Case {
        const char* what;
        std::string authorization;  // empty: no header
        int status;
    };
    const Case cases[] = {
        {"no header", "", 401},
        {"an unknown token", "Bearer 0123456789abcdef0123456789abcdef", 401},
        {"a token cut short", "Bearer " + token.substr(0, 31), 401},
        {"another scheme", "Basic " + token, 401},
        {"no token", "Bearer ", 401},
        {"the token", "Bearer " + token, 200},
        {"the scheme in other letters", "bearer " + token, 200},
    };
    for (const char* path : {"/api/users/me", "/api/users/second", "/api/categories"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.what);
            auto api = trustingClient(standin, Role::Api);
            httplib::Headers headers;
            if (!c.authorization.empty()) {
                headers.emplace("Authorization", c.authorization);
            }
            const auto reply = api->Get(path, headers);
            ASSERT_TRUE(reply);
            EXPECT_EQ(c.status, reply->status);
            EXPECT_EQ("application/json", reply->get_header_value("Content-Type"));
            const Json::Value body = testsupport::parseJson(reply->body);
            if (c.status == 401) {
                EXPECT_TRUE(body["error"].isString()) << reply->body;
            } else {
                EXPECT_FALSE(body.isObject() && body.isMember("error")) << reply->body;
            }
        }
    }
}

TEST(Api, UsersAreServedWithTheServersAddressesInTheirRecords) {
    testsupport::WebStandin standin(scenarioWithTwoUsersAndDocuments());
    const httplib::Headers secondsToken{{"Authorization", "Bearer " + standin->addToken("second")}};
    auto api = trustingClient(standin, Role::Api);

    const auto me = api->Get("/api/users/me", secondsToken);
    ASSERT_TRUE(me);
    EXPECT_JSON_EQ(testsupport::parseJson(me->body),
                   testsupport::parseJson(R"({"id": 2, "name": "second", "thumbnail": ")" +
                                          standin->siteUrl() + R"(/img/second.png"})"));

    const auto maker = api->Get("/api/users/maker", secondsToken);
    ASSERT_TRUE(maker);
    EXPECT_EQ(200, maker->status);
    const Json::Value record = testsupport::parseJson(maker->body);
    for (const char* member :
         {"id", "name", "full_name", "public_url", "thumbnail", "bio", "location", "registered",
          "last_active", "default_license", "email"}) {
        EXPECT_TRUE(record.isMember(member)) << member;
    }
    EXPECT_EQ("maker", record["name"].asString());
    EXPECT_EQ(standin->siteUrl() + "/maker", record["public_url"].asString());

    for (const char* path :
         {"/api/users/nobody", "/api/users/maker/x", "/api/things/12", "/api/"}) {
        const auto missing = api->Get(path, secondsToken);
        ASSERT_TRUE(missing);
        EXPECT_EQ(404, missing->status) << path;
    }
    const auto wrongMethod = api->Post("/api/users/maker", secondsToken, "{}", "application/json");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(405, wrongMethod->status);
}

TEST(Api, ScenarioDocumentsAreServedAtTheirPaths) {
    testsupport::WebStandin standin(scenarioWithTwoUsersAndDocuments());
    const httplib::Headers token{{"Authorization", "Bearer " + standin->addToken("maker")}};
    auto api = trustingClient(standin, Role::Api);

    const auto top = api->Get("/api/categories", token);
    ASSERT_TRUE(top);
    EXPECT_JSON_EQ(testsupport::parseJson(top->body),
                   testsupport::parseJson(R"([{"name": "Tools", "url": ")" + standin->apiBaseUrl() +
                                          R"(categories/tools"}])"));
    // A category's address, as the document gives it, leads to its document.
    const std::string url = testsupport::parseJson(top->body)[0]["url"].asString();
    ASSERT_EQ(0u, url.find(standin->apiBaseUrl()));
    const auto tools = api->Get("/api/" + url.substr(standin->apiBaseUrl().size()), token);
    ASSERT_TRUE(tools);
    EXPECT_EQ(200, tools->status);
    std::string storage = standin->storageUrl();
    storage.pop_back();
    EXPECT_EQ(storage + "|" + standin->catalogueUrl(),
              testsupport::parseJson(tools->body)["note"].asString());
}

}  // namespace
