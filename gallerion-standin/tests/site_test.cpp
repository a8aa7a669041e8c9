/*
 * Follows the sign-in from end to end: the login form gives a session cookie, the cookie gives a
 * code meant for one client, and the code with that client's secret buys a token that the API
 * accepts. Every step needs a value from the reply before it, so the order within a test matters.
 * Refused attempts are tried beside accepted ones and checked for what the reply must not contain
 * as well as for its status.
 */
#include "web_client.h"

#include <gallerion_standin/scenario.h>
#include <gallerion_standin/server.h>

#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Scenario;
using gallerion_standin::testing::accessCode;
using gallerion_standin::testing::isLowerHex;
using gallerion_standin::testing::loginForm;
using gallerion_standin::testing::signIn;
using gallerion_standin::testing::trustingClient;

// Sent with the forms, and also expected as the type of the token reply.
const char* const kForm = "application/x-www-form-urlencoded";
// A second client of the required shape, 20 and 32 lowercase hexadecimal digits, used to show that
// a code or a secret of one client is no good for another.
const char* const kOtherClientId = "00112233445566778899";
const char* const kOtherClientSecret = "ffeeddccbbaa99887766554433221100";

// The default scenario and a user whose name and password hold every
// character a form must encode, and a second client.
Scenario scenarioWithOddUser() {
    Scenario scenario = Scenario::defaults();
    // Unencoded, the "&" would split the field and the "+" would be read as a blank. The record's
    // name, "odd", differs from the login name, so a later test can tell which of the two the API
    // answers with.
    scenario.users.push_back({"o'neil & co", "p&ss=w+rd% x/é", Scenario::defaultRecord("odd", 7)});
    scenario.clients.push_back({kOtherClientId, kOtherClientSecret, "https://other.invalid/back"});
    return scenario;
}

TEST(Site, LoginSetsASessionCookieOnlyForTheRightPassword) {
    testsupport::WebStandin standin(scenarioWithOddUser());
    struct Case {
        const char* user;
        const char* password;
        bool right;
    };
    // The last case differs from the right password only in a blank for the "+", so it would pass
    // if the two were mixed up on the way.
    const Case cases[] = {
        {"maker", "maker-password", true},   {"o'neil & co", "p&ss=w+rd% x/é", true},
        {"maker", "maker-passwor", false},   {"maker", "", false},
        {"nobody", "maker-password", false}, {"o'neil & co", "p&ss=w rd% x/é", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        auto site = trustingClient(standin, Role::Site);
        const auto reply = site->Post("/login", loginForm(c.user, c.password), kForm);
        ASSERT_TRUE(reply);
        if (c.right) {
            EXPECT_EQ(302, reply->status);
            EXPECT_EQ("/", reply->get_header_value("Location"));
            const std::string cookie = reply->get_header_value("Set-Cookie");
            const std::string attributes = "; Path=/; Secure; HttpOnly";
            // The name with its "=" takes 10 characters and the session 32, so the attributes
            // start at 42. The exact length is asserted first because the pieces below are cut at
            // these places.
            ASSERT_EQ(10u + 32u + attributes.size(), cookie.size()) << cookie;
            EXPECT_EQ("sessionid=", cookie.substr(0, 10));
            EXPECT_TRUE(isLowerHex(cookie.substr(10, 32), 32)) << cookie;
            EXPECT_EQ(attributes, cookie.substr(42));
        } else {
            // A refused login shows the page again with status 200, and the same words for a wrong
            // password as for an unknown user, so the reply does not tell which names exist.
            EXPECT_EQ(200, reply->status);
            EXPECT_FALSE(reply->has_header("Set-Cookie"));
            EXPECT_NE(std::string::npos, reply->body.find("not right")) << reply->body;
            EXPECT_NE(std::string::npos, reply->get_header_value("Content-Type").find("text/html"));
        }
    }
    // Each sign-in makes a session of its own.
    EXPECT_NE(signIn(standin, "maker", "maker-password"),
              signIn(standin, "maker", "maker-password"));
}

TEST(Site, AuthorizeGivesACodeOnlyForALiveSessionAndAKnownClient) {
    testsupport::WebStandin standin(scenarioWithOddUser());
    const std::string setCookie = signIn(standin, "maker", "maker-password");
    // An empty value means that the sign-in failed, and the refusals below would then prove
    // nothing.
    ASSERT_FALSE(setCookie.empty());
    // Cuts at the first semicolon, leaving the name and value that a browser would send back.
    const std::string session = setCookie.substr(0, setCookie.find(';'));

    struct Case {
        const char* what;
        std::string cookie;
        std::string clientId;
        std::string redirect;  // empty: to the login page
    };
    // The session under another name becomes "sessionsessionid=...", which a plain search for
    // "sessionid=" in the header would accept. Where redirect is empty, the visitor is sent to the
    // login page, even with a live session if the client is unknown.
    const Case cases[] = {
        {"the Set-Cookie value as it came", setCookie, Scenario::defaultClientId,
         Scenario::defaultClientRedirect},
        {"among other cookies", "theme=dark; " + session + "; lang=en", Scenario::defaultClientId,
         Scenario::defaultClientRedirect},
        {"for the second client", session, kOtherClientId, "https://other.invalid/back"},
        {"no cookie", "", Scenario::defaultClientId, ""},
        {"a made-up session", "sessionid=00000000000000000000000000000000",
         Scenario::defaultClientId, ""},
        {"the session under another name", "session" + session, Scenario::defaultClientId, ""},
        {"an unknown client", session, "0123456789abcdef0123", ""},
        {"no client", session, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto site = trustingClient(standin, Role::Site);
        httplib::Headers headers;
        // No cookie means no header at all, not an empty one.
        if (!c.cookie.empty()) {
            headers.emplace("Cookie", c.cookie);
        }
        const auto reply = site->Get("/login/oauth/authorize?client_id=" + c.clientId, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(302, reply->status);
        const std::string location = reply->get_header_value("Location");
        if (c.redirect.empty()) {
            EXPECT_EQ("/login", location);
        } else {
            // The 6 is the length of "?code="; what follows must be the code and nothing more.
            EXPECT_EQ(c.redirect + "?code=", location.substr(0, c.redirect.size() + 6));
            EXPECT_TRUE(isLowerHex(location.substr(c.redirect.size() + 6), 20)) << location;
        }
    }
}

TEST(Site, ACodeBuysOneTokenForItsClientOnly) {
    testsupport::WebStandin standin(scenarioWithOddUser());
    const std::string cookie = signIn(standin, "o'neil & co", "p&ss=w+rd% x/é");
    // One session can get codes for several clients, and each code belongs to the client it was
    // asked for.
    const std::string code = accessCode(standin, cookie, Scenario::defaultClientId);
    ASSERT_EQ(20u, code.size());
    const std::string otherCode = accessCode(standin, cookie, kOtherClientId);
    ASSERT_EQ(20u, otherCode.size());
    // Pastes the values into the form unencoded, which works because all of them are hexadecimal
    // digits or empty.
    const auto exchange = [&](const std::string& id, const std::string& secret,
                              const std::string& withCode) {
        auto site = trustingClient(standin, Role::Site);
        return site->Post("/login/oauth/access_token",
                          "client_id=" + id + "&client_secret=" + secret + "&code=" + withCode,
                          kForm);
    };

    struct Refusal {
        const char* what;
        std::string id, secret, code;
    };
    // The first two cases offer the good code with wrong credentials. It is accepted further down,
    // so a refused attempt does not use it up.
    const Refusal refusals[] = {
        {"a wrong secret", Scenario::defaultClientId, kOtherClientSecret, code},
        {"an unknown client", "0123456789abcdef0123", Scenario::defaultClientSecret, code},
        {"another client's code", Scenario::defaultClientId, Scenario::defaultClientSecret,
         otherCode},
        {"a made-up code", Scenario::defaultClientId, Scenario::defaultClientSecret,
         "0123456789abcdef0123"},
        {"no code", Scenario::defaultClientId, Scenario::defaultClientSecret, ""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const auto reply = exchange(r.id, r.secret, r.code);
        ASSERT_TRUE(reply);
        EXPECT_EQ(401, reply->status);
        EXPECT_EQ(std::string::npos, reply->body.find("access_token")) << reply->body;
    }
    // Counts on the server's side too: no refusal may leave a token behind, whatever the reply
    // said.
    EXPECT_TRUE(standin->issuedTokens().empty());

    const auto granted = exchange(Scenario::defaultClientId, Scenario::defaultClientSecret, code);
    ASSERT_TRUE(granted);
    EXPECT_EQ(200, granted->status);
    EXPECT_EQ(kForm, granted->get_header_value("Content-Type"));
    // What the programs take: the 32 bytes after "access_token=".
    const std::string token = granted->body.substr(13, 32);
    EXPECT_TRUE(isLowerHex(token, 32)) << granted->body;
    // Rebuilds the whole body from the token, so extra or reordered fields fail.
    EXPECT_EQ("access_token=" + token + "&token_type=bearer", granted->body);
    ASSERT_EQ(1u, standin->issuedTokens().size());
    EXPECT_EQ(token, standin->issuedTokens()[0].token);
    EXPECT_EQ("o'neil & co", standin->issuedTokens()[0].user);

    // The same request that was just granted is now refused, because the code is spent, and the
    // count of tokens stays at one.
    const auto again = exchange(Scenario::defaultClientId, Scenario::defaultClientSecret, code);
    ASSERT_TRUE(again);
    EXPECT_EQ(401, again->status);
    EXPECT_EQ(1u, standin->issuedTokens().size());

    // The token reaches the API as its user.
    auto api = trustingClient(standin, Role::Api);
    const auto me = api->Get("/api/users/me", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(me);
    EXPECT_EQ(200, me->status);
    // The API answers with the user's record, so the name is "odd" and not the one typed at the
    // login.
    EXPECT_NE(std::string::npos, me->body.find("\"name\":\"odd\"")) << me->body;
}

TEST(Site, OtherPagesAreNotFound) {
    testsupport::WebStandin standin;
    auto site = trustingClient(standin, Role::Site);
    const auto page = site->Get("/login");
    ASSERT_TRUE(page);
    EXPECT_EQ(200, page->status);
    EXPECT_NE(std::string::npos, page->body.find("name=\"password\""));
    // Near misses of the real pages, one a step too short and one a step too long, so a server
    // that matched by prefix would be caught.
    for (const char* path : {"/", "/login/oauth", "/login/oauth/authorize/x"}) {
        const auto reply = site->Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(404, reply->status) << path;
    }
}

}  // namespace
