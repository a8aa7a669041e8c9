/*
 * Checks how a Scenario comes about: from the built-in defaults, or from a JSON file that is
 * either taken over or refused. The file tests write their text to a temporary folder and pass its
 * path to fromFile, which returns the filled scenario or throws a runtime_error.
 */
#include "web_client.h"

#include <gallerion_standin/scenario.h>

#include <testsupport/json.h>
#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using gallerion_standin::Scenario;

TEST(Scenario, DefaultsHoldOneFullUserAndOneWellFormedClient) {
    const Scenario scenario = Scenario::defaults();
    ASSERT_EQ(1u, scenario.users.size());
    EXPECT_EQ("maker", scenario.users[0].name);
    EXPECT_FALSE(scenario.users[0].password.empty());
    EXPECT_EQ("maker", scenario.users[0].record["name"].asString());
    EXPECT_EQ(11u, scenario.users[0].record.size());
    ASSERT_EQ(1u, scenario.clients.size());
    // The same shape that a scenario file's clients must have: 20 lowercase hexadecimal digits for
    // the id and 32 for the secret.
    EXPECT_TRUE(gallerion_standin::testing::isLowerHex(scenario.clients[0].id, 20));
    EXPECT_TRUE(gallerion_standin::testing::isLowerHex(scenario.clients[0].secret, 32));
    EXPECT_NE(nullptr, scenario.findClient(Scenario::defaultClientId));
    // A lookup that finds nothing gives a null pointer, so callers have to check.
    EXPECT_EQ(nullptr, scenario.findUser("nobody"));
}

TEST(Scenario, ReadsAFileAndKeepsRecordsAsTheyStand) {
    testsupport::TempDir folder("webstandin-scenario");
    // Ann comes without a record and bob with a short one, to show both ways a record is filled.
    const std::string path = folder.write("scenario.json", R"({
        "users": [{"name": "ann", "password": "a"},
                  {"name": "bob", "password": "b", "record": {"name": "bob", "id": 5}}],
        "clients": [{"id": "aaaaaaaaaaaaaaaaaaaa", "secret": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
                     "redirect": "https://app.invalid/cb"}],
        "documents": {"categories": [], "licenses": [{"code": "cc"}]},
        "catalogue": "firmware"
    })");
    const Scenario scenario = Scenario::fromFile(path);
    ASSERT_EQ(2u, scenario.users.size());
    // A user without a record gets one of the default kind, with 11 members and her own name in
    // it.
    EXPECT_EQ(11u, scenario.users[0].record.size());
    EXPECT_EQ("ann", scenario.users[0].record["name"].asString());
    // A record that is given stays as it is: bob's keeps its two members and none are filled in.
    EXPECT_JSON_EQ(scenario.users[1].record, testsupport::parseJson(R"({"name": "bob", "id": 5})"));
    ASSERT_EQ(1u, scenario.clients.size());
    EXPECT_EQ("https://app.invalid/cb", scenario.clients[0].redirect);
    // An empty list counts as a document too, so "categories" is there beside "licenses".
    EXPECT_EQ(2u, scenario.documents.size());
    EXPECT_JSON_EQ(scenario.documents.at("licenses"),
                   testsupport::parseJson(R"([{"code": "cc"}])"));
    // A relative catalogue path is taken from the scenario file's folder, not from the working
    // directory.
    EXPECT_EQ(folder.filePath("firmware"), scenario.catalogueFolder);
}

TEST(Scenario, BadFilesAreRefusedWithTheMemberAtFault) {
    testsupport::TempDir folder("webstandin-scenario");
    struct Case {
        const char* text;
        const char* complaint;
    };
    // Each complaint is a part of the message, enough to show which member is at fault; list
    // positions count from 0, as in "users[0]". The case of the repeated name also shows that an
    // empty password is accepted, since the file gets as far as the "twice" complaint.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"user": []})", "unknown member \"user\""},
        {R"({"users": {}})", "\"users\" must be an array"},
        {R"({"users": [{"password": "x"}]})", "users[0]: \"name\" is missing"},
        {R"({"users": [{"name": "a", "password": 1}]})", "\"password\" must be a string"},
        {R"({"users": [{"name": "a", "password": "", "record": []}]})",
         "\"record\" must be an object"},
        {R"({"users": [{"name": "a", "password": ""}, {"name": "a", "password": ""}]})", "twice"},
        {R"({"clients": [{"id": "AAAAAAAAAAAAAAAAAAAA", "secret": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}]})",
         "\"id\" must be 20 lowercase hexadecimal digits"},
        {R"({"clients": [{"id": "aaaaaaaaaaaaaaaaaaaa", "secret": "bbbb"}]})",
         "clients[0]: \"secret\" must be 32"},
        {R"({"documents": {"/categories": []}})", "\"/categories\" is not a path"},
        {R"({"documents": {"a/../b": []}})", "\"a/../b\" is not a path"},
        {R"({"catalogue": 3})", "\"catalogue\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = folder.write("bad.json", c.text);
        try {
            Scenario::fromFile(path);
            // Reached only when fromFile returns. It notes the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(std::string::npos, message.find(c.complaint)) << message;
            // The path must be in the message too, so that the user knows which file to mend.
            EXPECT_NE(std::string::npos, message.find(path)) << message;
        }
    }
    // A file that cannot be opened gives the same kind of exception as one with bad content.
    EXPECT_THROW(Scenario::fromFile(folder.filePath("missing.json")), std::runtime_error);
}

}  // namespace
