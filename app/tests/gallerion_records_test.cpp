// The sharing-service records without a network: what a user and a thing
// know before anything arrives, the order in which a user's properties are
// announced and where an incomplete record stops, and a thing's metadata and
// addresses. Fetches over the network are in gallerion_network_test.cpp.
#include "gallerion/category.h"
#include "gallerion/data_not_available_error.h"
#include "gallerion/license.h"
#include "gallerion/service_addresses.h"
#include "gallerion/user.h"
#include "gallerion/zaziv.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/scoped_env.h>

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The trailing slash matters: the expected addresses below are this text with "users/..." or
// "things/..." put straight after it.
const char kApi[] = "https://api.example.test/v2/";

class RecordsTest : public ::testing::Test {
protected:
    // The variable is set while the fixture is built, so it is in place before a test body creates
    // its first user, category or thing. As env is a member, it lives as long as the test does.
    RecordsTest() { env.set("GALLERION_API_URL", kApi); }

    testsupport::ScopedEnv env;
};

// Hands the object a received record, as the answer to a fetch does.
void receive(Gallerion::APIObject& object, const Json::Value& record) {
    // The method is looked up by its name at run time, so renaming update or changing its
    // parameter type still compiles and only shows here, as a false result. The direct connection
    // runs it before invokeMethod returns, which lets the tests check the outcome at once without
    // an event loop. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(&object, "update", Qt::DirectConnection,
                                          Q_ARG(Json::Value, record)));
}

// Each call builds a new value, so a test can change or remove a member without touching the
// others. The addresses of the things, copies and likes are left out, because the user derives
// them from the name.
Json::Value fullRecord() {
    Json::Value record(Json::objectValue);
    record["id"] = 4711;
    record["name"] = "maker";
    // The name is spelled as UTF-8 bytes to show that text outside ASCII survives. A hex escape
    // takes in every hex digit that follows, so the letter after it must not be one of a to f; "k"
    // ends it here.
    record["full_name"] = "M\xc3\xa4ker One";
    record["public_url"] = "https://www.example.test/maker";
    record["thumbnail"] = "https://cdn.example.test/maker.png";
    record["bio"] = "Prints boats.";
    record["location"] = "Harbour";
    record["registered"] = "2019-03-04T05:06:07Z";
    record["last_active"] = "2026-12-01T10:20:30Z";
    record["default_license"] = "cc-sa";
    record["email"] = "maker@example.test";
    return record;
}

using Announcements = std::vector<std::pair<std::string, std::string>>;

// Collects every announcement of the user in order, with its value as text.
void watch(Gallerion::User& user, Announcements& seen) {
    using User = Gallerion::User;
    // Takes the label and returns the slot that records a value under it. The label is kept as a
    // pointer, which is fine for the string literals passed below, and seen is kept by reference,
    // so the list has to exist whenever the user emits.
    auto text = [&seen](const char* name) {
        return
            [&seen, name](const QString& value) { seen.emplace_back(name, value.toStdString()); };
    };
    // Times are turned to UTC before they become text, so the result ends in "Z" and does not
    // depend on the time zone of the machine running the test.
    auto time = [&seen](const char* name) {
        return [&seen, name](const QDateTime& value) {
            seen.emplace_back(name, value.toUTC().toString(Qt::ISODate).toStdString());
        };
    };
    QObject::connect(&user, &User::idLoaded,
                     [&seen](int id) { seen.emplace_back("id", std::to_string(id)); });
    QObject::connect(&user, &User::nameLoaded, text("name"));
    QObject::connect(&user, &User::fullNameLoaded, text("fullName"));
    QObject::connect(&user, &User::urlLoaded, text("url"));
    QObject::connect(&user, &User::publicUrlLoaded, text("publicUrl"));
    QObject::connect(&user, &User::thumbnailUrlLoaded, text("thumbnailUrl"));
    QObject::connect(&user, &User::bioLoaded, text("bio"));
    QObject::connect(&user, &User::locationLoaded, text("location"));
    QObject::connect(&user, &User::registeredLoaded, time("registered"));
    QObject::connect(&user, &User::lastActiveLoaded, time("lastActive"));
    QObject::connect(&user, &User::thingsUrlLoaded, text("thingsUrl"));
    QObject::connect(&user, &User::copiesUrlLoaded, text("copiesUrl"));
    QObject::connect(&user, &User::likesUrlLoaded, text("likesUrl"));
    QObject::connect(&user, &User::defaultLicenseLoaded, text("defaultLicense"));
    QObject::connect(&user, &User::emailLoaded, text("email"));
    // The two ends go into the same list as the properties, with an empty value. Comparing the
    // list therefore also proves that an end comes last and comes once.
    QObject::connect(&user, &User::loaded, [&seen] { seen.emplace_back("loaded", ""); });
    QObject::connect(&user, &User::error, [&seen] { seen.emplace_back("error", ""); });
}

// The order is part of what is tested. Positions in this list are used elsewhere: the later record
// looks up "bio" at index 6, and the incomplete records take their first entries from here, so
// adding or moving a line means adjusting those numbers. The four addresses below the API come
// from kApi and the received name "maker".
const Announcements kAnnounced = {
    {"id", "4711"},
    {"name", "maker"},
    {"fullName", "M\xc3\xa4ker One"},
    {"url", "https://api.example.test/v2/users/maker"},
    {"publicUrl", "https://www.example.test/maker"},
    {"thumbnailUrl", "https://cdn.example.test/maker.png"},
    {"bio", "Prints boats."},
    {"location", "Harbour"},
    {"registered", "2019-03-04T05:06:07Z"},
    {"lastActive", "2026-12-01T10:20:30Z"},
    {"thingsUrl", "https://api.example.test/v2/users/maker/things_url"},
    {"copiesUrl", "https://api.example.test/v2/users/maker/copies_url"},
    {"likesUrl", "https://api.example.test/v2/users/maker/likes_url"},
    {"defaultLicense", "cc-sa"},
    {"email", "maker@example.test"},
    {"loaded", ""},
};

TEST_F(RecordsTest, MeIsKnownByNameAndAddressBeforeAnythingArrives) {
    // Without a parent nothing else deletes the user, so the unique_ptr has to own it.
    std::unique_ptr<Gallerion::User> me(Gallerion::User::me(nullptr));
    EXPECT_EQ(me->name(), "me");
    EXPECT_EQ(me->url(), "https://api.example.test/v2/users/me");
    EXPECT_EQ(me->likesUrl(), "https://api.example.test/v2/users/me/likes_url");

    // The getters are wrapped in functions because the matcher has to make the call itself to
    // catch what it throws. The texts are compared letter for letter, so a message reworded in a
    // getter has to be changed here and in the table of incomplete records too.
    const std::vector<std::pair<std::function<void()>, std::string>> missing = {
        {[&] { me->id(); }, "Could not retrieve integer property 'id'"},
        {[&] { me->fullName(); }, "Could not retreive string property 'full_name'"},
        {[&] { me->bio(); }, "Could not retreive string property 'bio'"},
        {[&] { me->email(); }, "Could not retreive string property 'email'"},
        {[&] { me->registered(); }, "Could not retreive date/time property 'registered'"},
        {[&] { me->lastActive(); }, "Could not retreive date/time property 'last_active'"},
    };
    for (const auto& [read, text] : missing) {
        EXPECT_THAT(read, ThrowsMessage<Gallerion::DataNotAvailableError>(
                              StrEq("Data Not Available: " + text)));
    }

    // Here the parent owns the user and deletes it at the end of the test; a unique_ptr as above
    // would delete it a second time.
    QObject parent;
    Gallerion::User* owned = Gallerion::User::me(&parent);
    EXPECT_EQ(owned->parent(), &parent);
}

TEST_F(RecordsTest, AReceivedRecordIsAnnouncedPropertyByPropertyThenLoaded) {
    // The user starts as "me", but the expected addresses contain "maker": the received name must
    // replace the first one before the addresses are built.
    Gallerion::User user(QStringLiteral("me"), nullptr);
    Announcements seen;
    watch(user, seen);
    receive(user, fullRecord());
    EXPECT_EQ(seen, kAnnounced);
    EXPECT_EQ(user.registered(), QDateTime(QDate(2019, 3, 4), QTime(5, 6, 7), Qt::UTC));

    // A later record replaces the first one.
    Json::Value changed = fullRecord();
    changed["bio"] = "Prints ships.";
    seen.clear();
    receive(user, changed);
    // Only the bio differs, yet all sixteen announcements are expected again, the unchanged ones
    // included. The ASSERT also keeps the index below within the list.
    ASSERT_EQ(seen.size(), kAnnounced.size());
    EXPECT_EQ(seen[6], std::make_pair(std::string("bio"), std::string("Prints ships.")));
    EXPECT_EQ(user.bio(), "Prints ships.");
}

// Without one member the announcements stop before it; the record counts as
// failed, not loaded, and the log says what was missing.
TEST_F(RecordsTest, AnIncompleteRecordStopsAtTheMissingPropertyAndEndsInError) {
    struct Case {
        const char* member;
        // Counts entries of kAnnounced, not members of the record. Without "bio" it is 6, because
        // the derived "url" is announced as well: id, name, fullName, url, publicUrl,
        // thumbnailUrl.
        std::size_t announcedBefore;
        const char* logged;
    };
    const Case cases[] = {
        {"id", 0, "Data Not Available: Could not retrieve integer property 'id'"},
        {"full_name", 2, "Data Not Available: Could not retreive string property 'full_name'"},
        {"bio", 6, "Data Not Available: Could not retreive string property 'bio'"},
        {"registered", 8, "Data Not Available: Could not retreive date/time property 'registered'"},
        {"email", 14, "Data Not Available: Could not retreive string property 'email'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Each case takes a new user, so a value from an earlier record cannot stand in for the
        // missing member.
        Gallerion::User user(QStringLiteral("me"), nullptr);
        Announcements seen;
        watch(user, seen);
        Json::Value record = fullRecord();
        record.removeMember(c.member);
        testsupport::LogCapture log;
        receive(user, record);

        // For "full_name" this gives id, name and then error. An announcement after the gap, or a
        // "loaded" beside the error, would make the lists differ.
        Announcements expected(kAnnounced.begin(),
                               kAnnounced.begin() + static_cast<long>(c.announcedBefore));
        expected.emplace_back("error", "");
        EXPECT_EQ(seen, expected);
        const auto errors = log.entries();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].severity, brindlex::Log::ERROR);
        EXPECT_EQ(errors[0].message, c.logged);
    }
}

TEST_F(RecordsTest, AThingCarriesItsMetadataAndItsAddressesComeFromItsId) {
    const Gallerion::License license("cc-nc", QStringLiteral("Creative Commons - Non-Commercial"));
    const Gallerion::Category category("Boats", "https://api.example.test/v2/categories/boats", "");
    // The tag "boat" is given twice on purpose: the expected data keeps both and their order, so
    // tags are neither merged nor sorted.
    Gallerion::Zaziv thing(
        QString::fromUtf8("Sch\xc3\xb6ner Kahn"), license, category,
        QStringLiteral("A boat\nwith \"quotes\""),
        {QStringLiteral("boat"), QString::fromUtf8("b\xc3\xa4r"), QStringLiteral("boat")}, nullptr);
    EXPECT_JSON_EQ(thing.pendingData(), testsupport::parseJson(R"({
        "name": "Sch\u00f6ner Kahn", "license": "cc-nc", "category": "Boats",
        "description": "A boat\nwith \"quotes\"", "tags": ["boat", "b\u00e4r", "boat"]})"));

    Gallerion::Zaziv untagged(QStringLiteral("Cube"), license, category, QString(), {}, nullptr);
    const Json::Value pending = untagged.pendingData();
    // A missing member would read as null and also have size 0, so the type is checked first: no
    // tags must be sent as an empty list.
    ASSERT_TRUE(pending["tags"].isArray());
    EXPECT_EQ(pending["tags"].size(), 0u);
    EXPECT_EQ(pending["description"], "");

    // Before the service knows the thing it has no address and cannot be
    // fetched.
    QNetworkAccessManager manager;
    EXPECT_THAT([&] { untagged.fetch(manager, Gallerion::AccessToken("t")); },
                ThrowsMessage<std::logic_error>(
                    StrEq("Cannot get data for thing that has not been uploaded")));
    EXPECT_THROW(untagged.url(), Gallerion::DataNotAvailableError);

    // The id alone is enough for a thing's addresses, unlike a user, whose record has to be
    // complete to count as loaded.
    Json::Value received(Json::objectValue);
    received["id"] = 512;
    receive(untagged, received);
    EXPECT_EQ(untagged.url(), "https://api.example.test/v2/things/512");
    EXPECT_EQ(untagged.tagsUrl(), "https://api.example.test/v2/things/512/tags");
    // The metadata to send stays what the program gave.
    EXPECT_EQ(untagged.pendingData(), pending);
}

}  // namespace
