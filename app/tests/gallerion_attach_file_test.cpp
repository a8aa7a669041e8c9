// Attaching a file to a thing on the sharing service, against the web
// stand-in over HTTPS: the intent, the form posted to the storage and the
// confirmation; where the access token goes and where it never does; how
// hostile answers end the attachment.
#include "gallerion_standin_client.h"

#include "gallerion/attach_file_to_zaziv.h"
#include "gallerion/category.h"
#include "gallerion/create_zaziv.h"
#include "gallerion/license.h"
#include "gallerion/styled_json.h"
#include "gallerion/zaziv.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/temp_dir.h>

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Gallerion::ZazivID;
using gallerion_standin::RecordedRequest;
using gallerion_standin::Role;
using gallerion_standin::Rule;
using testsupport::qt::waitUntil;

// The same bytes serve as the upload's expected content and for the size expected in the log, so
// they have to arrive unchanged, line breaks included.
const QByteArray kMesh("solid cube\n  facet normal 0 0 1\n  endfacet\nendsolid cube\n");

// The rule for every path that starts with the rule's path.
Rule startingWith(Rule rule) {
    // Needed for the confirmation, whose address continues after "files/" with a part that the
    // test does not know beforehand.
    rule.prefix = true;
    return rule;
}

// Counts instead of flags, so a test can tell one signal from two and can see that success and
// failure did not both arrive.
struct Ends {
    int finished = 0;
    int failed = 0;
    bool over() const { return finished + failed > 0; }
};

// Gives each test a thing that already exists on the service and an attachment whose two end
// signals are counted. A test that runs several attachments has to reset the counts, the requests
// and the log itself between them.
class AttachFileTest : public ::testing::Test {
protected:
    AttachFileTest() {
        QObject::connect(&attach, &Gallerion::AttachFileToZaziv::finished,
                         [this] { ++ends.finished; });
        QObject::connect(&attach, &Gallerion::AttachFileToZaziv::failed, [this] { ++ends.failed; });
        // The thing the files go to.
        Gallerion::CreateZaziv create(client.manager);
        // The identifier arrives through the event loop after send has returned, so the
        // constructor waits for it below. The local creator object has to live until then, which
        // that wait ensures.
        QObject::connect(&create, &Gallerion::CreateZaziv::finished,
                         [this](ZazivID id) { thing = id; });
        create.send(Gallerion::Zaziv(QStringLiteral("Cube"), Gallerion::License(),
                                     Gallerion::Category(), QString(), {}, nullptr),
                    client.token);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(waitUntil([&] { return thing.isValid(); }));
        // Creating the thing made requests and log lines of its own. They are dropped so that the
        // tests can count requests and compare whole logs.
        client.server().clearRequests();
        log.clear();
    }

    // Runs one attachment of the mesh as bytes and waits for its end.
    void attachMesh(const QString& name = QStringLiteral("cube.stl")) {
        attach.send(thing, kMesh, name, client.token);
        // The wait ends at the first signal counted. If the counts still held an earlier end, it
        // would return at once and the checks would run before this attachment was over.
        ASSERT_TRUE(waitUntil([&] { return ends.over(); }));
    }

    std::string number() { return std::to_string(thing.get()); }
    // For a thing numbered 17, the path handed to apiPath is "things/17/files".
    std::string intentPath() { return client.apiPath("things/" + number() + "/files"); }

    // The client comes first because the attachment below is built on its network manager. Members
    // are destroyed in reverse order, so the attachment also goes before the manager.
    apptest::GallerionStandinClient client;
    ZazivID thing;
    testsupport::LogCapture log;
    Gallerion::AttachFileToZaziv attach{client.manager};
    Ends ends;
};

TEST_F(AttachFileTest, IntentFormAndConfirmationCarryWhatTheServiceNeeds) {
    testsupport::TempDir folder;
    const QString path = QString::fromStdString(folder.filePath("my cube.stl"));
    {
        // The inner block closes the file, so its content is written out before an attachment
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kMesh);
    }
    struct Case {
        const char* name;
        std::function<void()> send;
    };
    // The two overloads of send take the content as bytes or as a path, and have to lead to the
    // same requests, form and log.
    const std::vector<Case> cases = {
        {"bytes", [&] { attach.send(thing, kMesh, QStringLiteral("my cube.stl"), client.token); }},
        {"file read while uploading",
         [&] { attach.send(thing, path, QStringLiteral("my cube.stl"), client.token); }},
    };
    for (const Case& c : cases) {
        client.server().clearRequests();
        log.clear();
        ends = Ends();
        c.send();
        ASSERT_TRUE(waitUntil([&] { return ends.over(); })) << c.name;
        EXPECT_EQ(ends.finished, 1) << c.name << "\n" << log.text();
        EXPECT_EQ(ends.failed, 0) << c.name;

        const auto api = client.requestsOf(Role::Api);
        const auto storage = client.requestsOf(Role::Storage);
        // One attachment makes three requests: the intent to the API, the form to the storage and
        // the confirmation to the API. The exact counts are fatal because the code below picks
        // requests by index.
        ASSERT_EQ(api.size(), 2u) << c.name;
        ASSERT_EQ(storage.size(), 1u) << c.name;

        const RecordedRequest& intent = api[0];
        EXPECT_EQ(intent.method, "POST") << c.name;
        EXPECT_EQ(intent.path, intentPath()) << c.name;
        EXPECT_EQ(intent.header("Authorization"), client.bearer) << c.name;
        EXPECT_EQ(intent.header("Content-Type"), "application/json") << c.name;
        Json::Value announced(Json::objectValue);
        // The space in "my cube.stl" is replaced before the name is sent. The intent, the form's
        // file part and the log all have to show the changed name.
        announced["filename"] = "my_cube.stl";
        EXPECT_EQ(intent.body, Gallerion::styledJson(announced)) << c.name;

        EXPECT_EQ(storage[0].method, "POST") << c.name;
        EXPECT_FALSE(storage[0].hasHeader("Authorization")) << c.name;
        const auto uploads = client.server().uploads();
        // The last upload in the list is this round's. An empty list stops the test here, before
        // back() is called on it.
        ASSERT_FALSE(uploads.empty()) << c.name;
        const auto& parts = uploads.back().parts;
        std::vector<std::string> names;
        for (const auto& part : parts) names.push_back(part.name);
        // The order is checked and not just the set of names: storages that take S3-style form
        // posts ignore fields that follow the file, so the file has to be the last part.
        EXPECT_EQ(names, (std::vector<std::string>{"AWSAccessKeyId", "bucket", "key", "acl",
                                                   "success_action_redirect", "policy", "signature",
                                                   "Content-Type", "Content-Disposition", "file"}))
            << c.name;
        ASSERT_EQ(parts.size(), 10u) << c.name;
        EXPECT_EQ(parts.back().fileName, "my_cube.stl") << c.name;
        EXPECT_EQ(parts.back().contentType, "application/sla") << c.name;
        EXPECT_EQ(parts.back().content, kMesh.toStdString()) << c.name;

        const RecordedRequest& completion = api[1];
        EXPECT_EQ(completion.method, "POST") << c.name;
        // The confirmation's address is rebuilt from the API's port and the path requested, and
        // has to equal the redirect address sent in the form. This shows that the program went
        // where the upload told it to, and did not make up an address.
        EXPECT_EQ("https://127.0.0.1:" + std::to_string(client.server().port(Role::Api)) +
                      completion.path,
                  uploads.back().fields.at("success_action_redirect"))
            << c.name;
        EXPECT_EQ(completion.header("Authorization"), client.bearer) << c.name;
        EXPECT_EQ(completion.header("Content-Type"), "application/json") << c.name;
        // The confirmation has no body, though it still declares JSON as its content type.
        EXPECT_EQ(completion.body, "") << c.name;

        EXPECT_TRUE(
            log.contains("Sending upload intent, id=" + number() + ", fileName=my_cube.stl"))
            << c.name;
        EXPECT_TRUE(log.contains("File size in bytes: " + std::to_string(kMesh.size()))) << c.name;
        EXPECT_TRUE(log.contains("Completion reply received")) << c.name;
        // The upload's policy and signature stay out of the log.
        EXPECT_TRUE(log.hasMessageStartingWith("Sending upload request, input=")) << c.name;
        // The values searched for are the ones really uploaded. The check above shows that the
        // upload request was logged, so their absence does not merely come from a log without that
        // line.
        for (const char* secret : {"policy", "signature"}) {
            EXPECT_FALSE(log.contains(uploads.back().fields.at(secret))) << c.name << secret;
        }
    }
}

TEST_F(AttachFileTest, TheTokenGoesToNoAddressOffTheApi) {
    const std::string api = std::to_string(client.server().port(Role::Api));
    const std::string site = std::to_string(client.server().port(Role::Site));
    const std::string storage = std::to_string(client.server().port(Role::Storage));
    struct Case {
        const char* name;
        std::string location;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"another port of the host", "https://127.0.0.1:" + site + "/complete",
         "Refusing to send the access token to 127.0.0.1:" + site},
        {"the API's port over plain HTTP", "http://127.0.0.1:" + api + client.apiPath("done"),
         "Refusing to send the access token to 127.0.0.1:" + api},
        {"a path on the storage itself", "/complete",
         "Refusing to send the access token to 127.0.0.1:" + storage},
        {"another host", "https://localhost:" + api + client.apiPath("done"),
         "Refusing to send the access token to localhost:" + api},
    };
    for (const Case& c : cases) {
        // The rule of the round before is removed first, so that only this round's redirect can
        // answer the form.
        client.server().clearScripts();
        client.server().clearRequests();
        // The storage accepts the form and then sends the program to the case's address. The
        // intent is answered as usual, so the redirect is the only thing that can fail.
        client.server().script(Rule::redirect(Role::Storage, "POST", "/", c.location, 303));
        log.clear();
        ends = Ends();
        attachMesh();
        EXPECT_EQ(ends.failed, 1) << c.name;
        EXPECT_EQ(ends.finished, 0) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.text();
        EXPECT_TRUE(log.contains("Gallerion file attachment failed")) << c.name;
        // Only the intent reached the API, and the token nothing else.
        const auto requests = client.server().requests();
        // These are the intent and the form. A third request would mean that the redirect had been
        // followed, with or without the token.
        ASSERT_EQ(requests.size(), 2u) << c.name;
        EXPECT_EQ(requests[0].path, intentPath()) << c.name;
        EXPECT_EQ(requests[1].role, Role::Storage) << c.name;
        EXPECT_FALSE(requests[1].hasHeader("Authorization")) << c.name;
    }
    EXPECT_TRUE(client.requestsOf(Role::Site).empty());
}

TEST_F(AttachFileTest, HostileIntentsAndStorageAnswersEndInFailed) {
    // Eight of the nine text fields, with acl left out. The first case uses them as they are and
    // fails for that one gap; other cases put acl in front, so that only their own defect remains.
    const std::string good =
        R"("AWSAccessKeyId": "k", "bucket": "b", "key": "x", "success_action_redirect": "r",
           "policy": "p", "signature": "s", "Content-Type": "c", "Content-Disposition": "d")";
    // The scripted intents name the real storage as their action. A form sent in spite of the
    // defect would therefore arrive there and be counted.
    const std::string storage = client.server().storageUrl();
    struct Case {
        const char* name;
        Rule rule;
        const char* logged;
        bool uploads;  // the storage got the form
    };
    // The first six cases break the intent, so no form may go out. In the last three the storage
    // has already received the form when the attachment fails. In the second case "signature"
    // appears twice, and the expected log text shows that the later value, 5, replaces "s".
    const std::vector<Case> cases = {
        {"fields without acl",
         Rule::reply(Role::Api, "POST", intentPath(), 200,
                     R"({"action": ")" + storage + R"(", "fields": {)" + good + "}}"),
         "\"signature\" : \"s\"", false},
        {"a signature that is a number",
         Rule::reply(Role::Api, "POST", intentPath(), 200,
                     R"({"action": ")" + storage + R"(", "fields": {"acl": "a", )" + good +
                         R"(, "signature": 5}})"),
         "\"signature\" : 5", false},
        {"no action",
         Rule::reply(Role::Api, "POST", intentPath(), 200,
                     R"({"fields": {"acl": "a", )" + good + "}}"),
         "\"fields\"", false},
        {"fields that are a list",
         Rule::reply(Role::Api, "POST", intentPath(), 200,
                     R"({"action": ")" + storage + R"(", "fields": ["acl"]})"),
         "\"acl\"", false},
        {"an intent that is no JSON",
         Rule::reply(Role::Api, "POST", intentPath(), 200, "<html>upload</html>"), "Syntax error",
         false},
        {"an intent refused", Rule::reply(Role::Api, "POST", intentPath(), 403, "{}"),
         "Request failed: ", false},
        {"a storage that answers without redirect", Rule::reply(Role::Storage, "POST", "/", 200),
         "Not a redirect", true},
        {"a storage that refuses the form", Rule::reply(Role::Storage, "POST", "/", 403),
         "Request failed: ", true},
        {"a confirmation refused",
         startingWith(Rule::reply(Role::Api, "POST",
                                  client.apiPath("things/" + number() + "/files/"), 500, "{}")),
         "Completion request failed", true},
    };
    for (const Case& c : cases) {
        client.server().clearScripts();
        client.server().clearRequests();
        client.server().script(c.rule);
        log.clear();
        ends = Ends();
        attachMesh();
        EXPECT_EQ(ends.failed, 1) << c.name;
        EXPECT_EQ(ends.finished, 0) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.text();
        // The reason is logged first and the general failure line closes the log, whichever step
        // failed.
        EXPECT_EQ(log.messages().back(), "Gallerion file attachment failed") << c.name;
        EXPECT_EQ(client.requestsOf(Role::Storage).size(), c.uploads ? 1u : 0u) << c.name;
    }
}

TEST_F(AttachFileTest, ABadIdOrAnUnreadableFileFailsWithoutUpload) {
    // An invalid identifier is turned down inside send, so the checks follow without a wait and no
    // event loop has to run.
    attach.send(ZazivID(0), kMesh, QStringLiteral("cube.stl"), client.token);
    // Before send returned, in this order.
    EXPECT_EQ(ends.failed, 1);
    // The log is compared as a whole, which works because the fixture emptied it after creating
    // the thing.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Invalid ID", "Gallerion file attachment failed"}));

    // The first failure is still counted. Without the reset the wait below would be over at once,
    // before the second attachment had ended.
    ends = Ends();
    attach.send(thing, QStringLiteral("/nonexistent/cube.stl"), QStringLiteral("cube.stl"),
                client.token);
    // An unreadable file, unlike a bad identifier, is waited for: by the time the attachment
    // fails, its intent has already been sent.
    ASSERT_TRUE(waitUntil([&] { return ends.over(); }));
    EXPECT_EQ(ends.failed, 1);
    EXPECT_TRUE(log.contains("Cannot read /nonexistent/cube.stl"));
    // The intent went out; nothing reached the storage.
    EXPECT_EQ(client.requestsOf(Role::Api).size(), 1u);
    EXPECT_TRUE(client.requestsOf(Role::Storage).empty());
}

}  // namespace
