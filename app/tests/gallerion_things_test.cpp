// Creating, updating, publishing and deleting things on the sharing service,
// against the web stand-in over HTTPS: the request each operation sends, and
// how each reply of the service ends it.
#include "gallerion_standin_client.h"

#include "gallerion/category.h"
#include "gallerion/create_zaziv.h"
#include "gallerion/delete_zaziv.h"
#include "gallerion/id_error.h"
#include "gallerion/license.h"
#include "gallerion/publish_zaziv.h"
#include "gallerion/styled_json.h"
#include "gallerion/update_zaziv.h"
#include "gallerion/zaziv.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Gallerion::ZazivID;
using gallerion_standin::RecordedRequest;
using gallerion_standin::Role;
using gallerion_standin::Rule;
using ::testing::ThrowsMessage;
using testsupport::qt::waitUntil;

// How an operation ended: the count of each end signal, and the identifier
// a create reported.
struct Ends {
    int finished = 0;
    int failed = 0;
    ZazivID created;
    bool over() const { return finished + failed > 0; }
};

template <class Operation>
void watch(Operation& operation, Ends& ends) {
    QObject::connect(&operation, &Operation::finished, [&ends] { ++ends.finished; });
    QObject::connect(&operation, &Operation::failed, [&ends] { ++ends.failed; });
}

class ThingsTest : public ::testing::Test {
protected:
    ThingsTest()
        : thing(QStringLiteral("Harbour boat"), Gallerion::License::creativeCommonsShareAlike(),
                Gallerion::Category("Boats", "https://api.example.test/categories/boats", ""),
                QStringLiteral("A boat for the bath \xe2\x9b\xb5"),
                {QStringLiteral("boat"), QStringLiteral("toy")}, nullptr) {}

    // Creates the thing and returns its identifier on the stand-in.
    ZazivID created() {
        Gallerion::CreateZaziv create(client.manager);
        Ends ends;
        watch(create, ends);
        QObject::connect(&create, &Gallerion::CreateZaziv::finished,
                         [&ends](ZazivID id) { ends.created = id; });
        create.send(thing, client.token);
        EXPECT_TRUE(waitUntil([&] { return ends.over(); }));
        EXPECT_EQ(ends.finished, 1);
        return ends.created;
    }

    // The last API request the stand-in received.
    RecordedRequest lastApiRequest() {
        const auto requests = client.requestsOf(Role::Api);
        if (requests.empty()) throw std::runtime_error("no API request");
        return requests.back();
    }

    apptest::GallerionStandinClient client;
    Gallerion::Zaziv thing;
    testsupport::LogCapture log;
};

TEST_F(ThingsTest, EachOperationSendsItsRequestWithTheTokenAndStyledBody) {
    const ZazivID id = created();
    ASSERT_TRUE(id.isValid());
    const std::string number = std::to_string(id.get());
    const std::string styled = Gallerion::styledJson(thing.pendingData());
    // The styled writer's form: a member per line, three spaces in.
    ASSERT_NE(styled.find("\n   \"category\" : \"Boats\",\n"), std::string::npos) << styled;

    std::vector<std::unique_ptr<QObject>> operations;
    struct Case {
        const char* name;
        std::function<void(Ends&)> send;
        const char* method;
        std::string path;
        std::string body;
        const char* contentType;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"update",
         [&](Ends& ends) {
             auto* update = new Gallerion::UpdateZaziv(client.manager);
             operations.emplace_back(update);
             watch(*update, ends);
             update->send(id, thing, client.token);
         },
         "PATCH", client.apiPath("things/" + number + "/"), styled, "application/json",
         "Remote Zaziv updated"},
        {"publish",
         [&](Ends& ends) {
             auto* publish = new Gallerion::PublishZaziv(client.manager);
             operations.emplace_back(publish);
             watch(*publish, ends);
             publish->send(id, client.token);
         },
         "POST", client.apiPath("things/" + number + "/publish"), "", "application/json",
         "Remote Zaziv published, id="},
        {"delete",
         [&](Ends& ends) {
             auto* remove = new Gallerion::DeleteZaziv(client.manager);
             operations.emplace_back(remove);
             watch(*remove, ends);
             remove->send(id, client.token);
         },
         "DELETE", client.apiPath("things/" + number), "", "", "Remote Zaziv deleted: "},
    };

    // The create that made the thing.
    const RecordedRequest create = client.requestsOf(Role::Api).at(0);
    EXPECT_EQ(create.method, "POST");
    EXPECT_EQ(create.path, client.apiPath("things/"));
    EXPECT_EQ(create.body, styled);
    EXPECT_JSON_EQ(testsupport::parseJson(create.body), thing.pendingData());
    EXPECT_EQ(create.header("Authorization"), client.bearer);
    EXPECT_EQ(create.header("Content-Type"), "application/json");
    EXPECT_TRUE(log.contains("Creating remote Zaziv: " + styled));
    EXPECT_TRUE(log.contains("Remote Zaziv created, id=" + number));

    for (const Case& c : cases) {
        Ends ends;
        c.send(ends);
        ASSERT_TRUE(waitUntil([&] { return ends.over(); })) << c.name;
        EXPECT_EQ(ends.finished, 1) << c.name;
        EXPECT_EQ(ends.failed, 0) << c.name;
        const RecordedRequest request = lastApiRequest();
        EXPECT_EQ(request.method, c.method) << c.name;
        EXPECT_EQ(request.path, c.path) << c.name;
        EXPECT_EQ(request.body, c.body) << c.name;
        EXPECT_EQ(request.header("Authorization"), client.bearer) << c.name;
        EXPECT_EQ(request.header("Content-Type"), c.contentType) << c.name;
        EXPECT_FALSE(log.messagesContaining(c.logged).empty()) << c.name;
    }
    EXPECT_TRUE(log.contains("Updating remote Zaziv, id=" + number + ": " + styled));
    EXPECT_TRUE(log.contains("Publishing Zaziv: " + number));
}

TEST_F(ThingsTest, RepliesWithoutAUsableIdAndRefusedRequestsEndInFailed) {
    const std::string things = client.apiPath("things/");
    struct Case {
        const char* name;
        Rule rule;
        // true: create, false: publish of thing 7
        bool create;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"create answered with id 0", Rule::reply(Role::Api, "POST", things, 201, R"({"id": 0})"),
         true, "Invalid ID"},
        {"create answered with the id as text",
         Rule::reply(Role::Api, "POST", things, 201, R"({"id": "12"})"), true, "\"id\" : \"12\""},
        {"create answered without id", Rule::reply(Role::Api, "POST", things, 201, R"({"n": 1})"),
         true, "\"n\" : 1"},
        {"create answered with HTML", Rule::reply(Role::Api, "POST", things, 200, "<html></html>"),
         true, "Syntax error"},
        {"create refused", Rule::reply(Role::Api, "POST", things, 403, R"({"error": "no"})"), true,
         "Failed to create remote Zaziv"},
        {"publish answered with id 0",
         Rule::reply(Role::Api, "POST", things + "7/publish", 200, R"({"id": 0})"), false,
         "Invalid ID"},
        {"publish answered with a negative id",
         Rule::reply(Role::Api, "POST", things + "7/publish", 200, R"({"id": -3})"), false, ""},
        {"publish refused",
         Rule::reply(Role::Api, "POST", things + "7/publish", 404, R"({"error": "no"})"), false,
         "Failed to publish Zaziv"},
    };
    for (const Case& c : cases) {
        client.server().clearScripts();
        client.server().script(c.rule);
        log.clear();
        Ends ends;
        Gallerion::CreateZaziv create(client.manager);
        Gallerion::PublishZaziv publish(client.manager);
        watch(create, ends);
        watch(publish, ends);
        if (c.create) {
            create.send(thing, client.token);
        } else {
            publish.send(ZazivID(7), client.token);
        }
        ASSERT_TRUE(waitUntil([&] { return ends.over(); })) << c.name;
        EXPECT_EQ(ends.failed, 1) << c.name;
        EXPECT_EQ(ends.finished, 0) << c.name;
        EXPECT_FALSE(log.messagesContaining(c.logged).empty()) << c.name << "\n" << log.text();
    }
}

TEST_F(ThingsTest, AnIdOfZeroIsRefusedBeforeAnythingIsSent) {
    Ends publishEnds;
    Gallerion::PublishZaziv publish(client.manager);
    watch(publish, publishEnds);
    publish.send(ZazivID(0), client.token);
    // Before send returned.
    EXPECT_EQ(publishEnds.failed, 1);
    EXPECT_TRUE(log.contains("Invalid Zaziv ID"));

    Ends deleteEnds;
    Gallerion::DeleteZaziv remove(client.manager);
    watch(remove, deleteEnds);
    remove.send(ZazivID(0), client.token);
    EXPECT_EQ(deleteEnds.failed, 1);

    Ends updateEnds;
    Gallerion::UpdateZaziv update(client.manager);
    watch(update, updateEnds);
    log.clear();
    EXPECT_THAT([&] { update.send(ZazivID(0), thing, client.token); },
                ThrowsMessage<Vantrell::IDError>("Invalid ID"));
    EXPECT_EQ(log.count(), 0u) << log.text();

    // Nothing went out: the next request is the first the stand-in sees.
    const ZazivID id = created();
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(client.requestsOf(Role::Api).size(), 1u);
    EXPECT_EQ(updateEnds.finished + updateEnds.failed, 0);
    EXPECT_EQ(publishEnds.failed + deleteEnds.failed, 2);
}

TEST_F(ThingsTest, AnUpdateOrDeleteOfAThingTheServiceLacksFails) {
    Ends ends;
    Gallerion::UpdateZaziv update(client.manager);
    Gallerion::DeleteZaziv remove(client.manager);
    watch(update, ends);
    watch(remove, ends);
    update.send(ZazivID(404), thing, client.token);
    ASSERT_TRUE(waitUntil([&] { return ends.over(); }));
    EXPECT_EQ(ends.failed, 1);
    EXPECT_TRUE(log.contains("Failed to update remote Zaziv"));
    remove.send(ZazivID(404), client.token);
    ASSERT_TRUE(waitUntil([&] { return ends.failed == 2; }));
    EXPECT_TRUE(log.contains("Failed to delete Zaziv"));
    EXPECT_EQ(ends.finished, 0);
}

}  // namespace
