// The signed-in user widget against the web stand-in over HTTPS: empty
// before it is refreshed, the user's name and picture after; the picture is
// fetched without the token, and what is no picture leaves the icon empty.
#include "gallerion_standin_client.h"

#include "core/preferences.h"
#include "widgets/user_widget.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/print.h>
#include <testsupport/qt/wait.h>

#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using gallerion_standin::Scenario;
using testsupport::qt::waitUntil;

class UserWidgetTest : public ::testing::Test {
protected:
    UserWidgetTest() {
        preferences.setGallerionAccessToken(client.token);
        QObject::connect(&client.manager, &QNetworkAccessManager::finished,
                         [this](QNetworkReply*) { ++replies; });
        // The layout places the labels when the widget is shown; the first test compares their
        // positions.
        widget.show();
    }

    // Finds the label by object name and gives null if there is none. The first test asserts both
    // labels, while hasPicture() uses the icon without asking.
    QLabel* icon() { return widget.findChild<QLabel*>(QStringLiteral("userIcon")); }
    QLabel* name() { return widget.findChild<QLabel*>(QStringLiteral("userName")); }
    bool hasPicture() { return !icon()->pixmap(Qt::ReturnByValue).isNull(); }
    // Every request the stand-in received has come back to the client.
    bool settled() {
        // The number of requests is read again on each try, so a picture request that follows the
        // user record raises the goal. At least as many is enough, because a reply can also finish
        // without its request having reached the server.
        return waitUntil([&] { return replies >= int(client.server().requests().size()); });
    }
    // The user record the API answers with, a member changed.
    std::string recordWith(const char* member, const std::string& value) {
        Json::Value record = Scenario::defaultRecord(Scenario::defaultUserName, 1001);
        record[member] = value;
        return testsupport::compactJson(record);
    }

    // The order of these members matters: the widget is built from the client's manager and the
    // preferences, and is destroyed before them.
    apptest::GallerionStandinClient client;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    Gallerion::UserWidget widget{client.manager, preferences};
    testsupport::LogCapture log;
    // Belongs with the server's request list: whoever clears one must reset the other, or
    // settled() compares counts from different spans.
    int replies = 0;
};

TEST_F(UserWidgetTest, ShowsNothingBeforeRefreshThenTheNameAndPictureFetchedWithoutToken) {
    ASSERT_NE(icon(), nullptr);
    ASSERT_NE(name(), nullptr);
    EXPECT_EQ(icon()->size(), QSize(48, 48));
    EXPECT_EQ(icon()->minimumSize(), QSize(48, 48));
    // Equal minimum and maximum keep the layout from stretching or shrinking the icon.
    EXPECT_EQ(icon()->maximumSize(), QSize(48, 48));
    EXPECT_FALSE(hasPicture());
    EXPECT_EQ(name()->text(), QString());
    // Picture first, then the name.
    EXPECT_LT(icon()->geometry().left(), name()->geometry().left());

    widget.refresh();
    // The picture comes last, as its address is taken from the user record; once it is there, the
    // name can be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return hasPicture(); })) << log.text();
    EXPECT_EQ(name()->text(), "maker");
    const QImage picture = icon()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(picture.size(), QSize(48, 48));
    // One pixel's colour shows that the served picture was drawn, which the size alone would not.
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(215, 25, 31));

    const auto me = client.requestsOf(Role::Api);
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].path, client.apiPath("users/me"));
    EXPECT_EQ(me[0].header("Authorization"), client.bearer);
    const auto pictures = client.requestsOf(Role::Site);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].method, "GET");
    EXPECT_EQ(pictures[0].path, "/img/avatars/maker.png");
    // The token goes to the API only; the picture comes from the site, which must not receive it.
    EXPECT_FALSE(pictures[0].hasHeader("Authorization"));
    EXPECT_TRUE(log.contains("Requesting user icon"));
    EXPECT_TRUE(log.contains("Icon received"));
}

TEST_F(UserWidgetTest, WhatIsNoPictureLeavesTheIconEmpty) {
    struct Case {
        const char* name;
        std::vector<Rule> rules;
        std::size_t pictureRequests;
        const char* logged;
    };
    const std::string site = client.server().siteUrl();
    // An HTML page is still logged as received, since the download itself worked and only the
    // decoding gives no picture. The file address must be turned down before any request, hence
    // its count of 0.
    const std::vector<Case> cases = {
        {"an HTML page at the picture's address",
         {Rule::reply(Role::Site, "GET", "/img/avatars/maker.png", 200,
                      "<!DOCTYPE html><html><body>Not a picture</body></html>", "text/html")},
         1,
         "Icon received"},
        {"a picture address that is a file on this machine",
         {Rule::reply(Role::Api, "GET", client.apiPath("users/me"), 200,
                      recordWith("thumbnail", "file:///etc/hostname"), "application/json")},
         0,
         "Not a web address for the user icon: file:///etc/hostname"},
        {"a picture that is missing",
         {Rule::reply(Role::Site, "GET", "/img/avatars/maker.png", 404, "Not Found")},
         1,
         "Request failed: "},
    };
    for (const Case& c : cases) {
        client.server().clearScripts();
        client.server().clearRequests();
        for (const Rule& rule : c.rules) client.server().script(rule);
        // Without this, replies counted in earlier cases would let settled() succeed before the
        // new ones are in.
        replies = 0;
        log.clear();
        widget.refresh();
        ASSERT_TRUE(waitUntil([&] { return log.contains(c.logged); })) << c.name << log.text();
        // The log line alone is not enough: a picture request still under way could change the
        // icon after the checks.
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(name()->text(), "maker") << c.name;
        EXPECT_FALSE(hasPicture()) << c.name;
        EXPECT_EQ(client.requestsOf(Role::Site).size(), c.pictureRequests) << c.name;
    }
}

TEST_F(UserWidgetTest, ARefreshDropsWhatAnEarlierOneStillLoads) {
    // The first refresh's user arrives late, with another name.
    Rule late = Rule::reply(Role::Api, "GET", client.apiPath("users/me"), 200,
                            recordWith("name", "earlier"), "application/json");
    // The server keeps this answer back until release() is called with the same word.
    late.hold = "late";
    client.server().script(late);
    widget.refresh();
    // Waits until the first request is being held, so that it, and not the second refresh, takes
    // up the scripted answer.
    ASSERT_TRUE(waitUntil([&] { return client.server().heldCount("late") == 1; }));
    widget.refresh();
    ASSERT_TRUE(waitUntil([&] { return hasPicture(); }));
    EXPECT_EQ(name()->text(), "maker");

    client.server().release("late");
    // Three requests must have ended: two for the user and one for the picture. Only then could
    // the late answer have done any harm.
    ASSERT_TRUE(settled());
    EXPECT_EQ(name()->text(), "maker");
    // A second request here would mean that the outdated user record had started a picture
    // download of its own.
    EXPECT_EQ(client.requestsOf(Role::Site).size(), 1u);
}

}  // namespace
