#include "web_client.h"

#include <gallerion_standin/rule.h>
#include <gallerion_standin/server.h>

#include <testsupport/wait.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using gallerion_standin::RecordedRequest;
using gallerion_standin::Role;
using gallerion_standin::Rule;
using gallerion_standin::testing::trustingClient;

TEST(Scripting, RecordsEveryRequestWithItsHeadersAndBody) {
    testsupport::WebStandin standin;
    // The length of 10 covers 8 characters of text, a zero byte and 0xfe, so a recorder that
    // treats bodies as C strings would lose the end.
    const std::string body("{\"a\": 1}\0\xfe", 10);
    auto api = trustingClient(standin, Role::Api);
    // The final slash, the encoded blank and the two spellings of one header are there because a
    // recorder might tidy them away.
    const auto reply = api->Post(
        "/api/things/?draft=1&x=%20y",
        {{"Authorization", "Bearer abc"}, {"X-Mixed-Case", "one"}, {"x-mixed-case", "two"}}, body,
        "application/json");
    ASSERT_TRUE(reply);
    auto site = trustingClient(standin, Role::Site);
    ASSERT_TRUE(site->Get("/login"));

    const auto records = standin->requests();
    ASSERT_EQ(2u, records.size());
    const RecordedRequest& post = records[0];
    EXPECT_EQ(Role::Api, post.role);
    EXPECT_EQ("POST", post.method);
    EXPECT_EQ("/api/things/", post.path);
    // Split from the path at the "?" and left encoded: "%20" is not turned into a blank.
    EXPECT_EQ("draft=1&x=%20y", post.query);
    EXPECT_EQ(body, post.body);
    // Lookup ignores upper and lower case, though the list itself keeps names as they were sent.
    EXPECT_EQ("Bearer abc", post.header("authorization"));
    EXPECT_EQ("application/json", post.header("CONTENT-TYPE"));
    EXPECT_TRUE(post.hasHeader("Host"));
    // The client sent no such header, so the record must not show one.
    EXPECT_FALSE(post.hasHeader("REMOTE_ADDR"));
    // Names as they came; a repeated header in its order.
    std::vector<std::pair<std::string, std::string>> mixed;
    for (const auto& header : post.headers) {
        if (header.first == "X-Mixed-Case" || header.first == "x-mixed-case") {
            mixed.push_back(header);
        }
    }
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"X-Mixed-Case", "one"},
                                                                {"x-mixed-case", "two"}}),
              mixed);
    EXPECT_EQ(Role::Site, records[1].role);
    EXPECT_EQ("GET", records[1].method);

    standin->clearRequests();
    EXPECT_TRUE(standin->requests().empty());
}

TEST(Scripting, RulesReplaceTheAnswerOfTheRequestsTheyMatch) {
    testsupport::WebStandin standin;
    const std::string hostile("\0\x01<html>\xff\xfe", 10);
    Rule reply = Rule::reply(Role::Site, "POST", "/login", 500, hostile, "text/html");
    reply.headers.emplace_back("X-Extra", "yes");
    standin->script(reply);
    // The path ends in a slash but the rule is not a prefix rule, so it must leave
    // "/login/oauth/authorize" alone.
    standin->script(
        Rule::redirect(Role::Site, "GET", "/login/oauth/", "https://elsewhere.invalid/x", 307));
    // An empty method matches any method, prefix matches every path that starts this way, and
    // times of -1 means the rule is never used up.
    standin->script([] {
        Rule r = Rule::reply(Role::Api, "", "/api/users/", 418, "{}", "application/json");
        r.prefix = true;
        r.times = -1;
        return r;
    }());
    // No GET of "/login" comes before clearScripts, so this rule is still waiting when the scripts
    // are cleared. The 200 at the end shows that unused rules go as well.
    standin->script(Rule::reply(Role::Site, "GET", "/login", 503));

    auto site = trustingClient(standin, Role::Site);
    auto api = trustingClient(standin, Role::Api);

    // Only POST matches the first rule, once.
    auto first = site->Post("/login", "username=maker", "application/x-www-form-urlencoded");
    ASSERT_TRUE(first);
    EXPECT_EQ(500, first->status);
    EXPECT_EQ(hostile, first->body);
    EXPECT_EQ("text/html", first->get_header_value("Content-Type"));
    EXPECT_EQ("yes", first->get_header_value("X-Extra"));
    auto second = site->Post("/login", "username=maker", "application/x-www-form-urlencoded");
    ASSERT_TRUE(second);
    // The ordinary answer to a form without the right password is the login page again, with
    // status 200.
    EXPECT_EQ(200, second->status);

    // Not a prefix rule: the path must be the same.
    auto authorize = site->Get("/login/oauth/authorize?client_id=x");
    ASSERT_TRUE(authorize);
    // The ordinary answer to a visitor without a session, not the scripted address.
    EXPECT_EQ("/login", authorize->get_header_value("Location"));

    // A prefix rule for every method, every time.
    for (int i = 0; i < 3; ++i) {
        auto me = api->Get("/api/users/me");
        ASSERT_TRUE(me);
        EXPECT_EQ(418, me->status);
    }
    auto deleted = api->Delete("/api/users/x");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(418, deleted->status);

    standin->clearScripts();
    auto page = site->Get("/login");
    ASSERT_TRUE(page);
    EXPECT_EQ(200, page->status);
    auto me = api->Get("/api/users/me");
    ASSERT_TRUE(me);
    // Without a token the API refuses, so the 401 shows that the endless rule is gone too.
    EXPECT_EQ(401, me->status);
}

TEST(Scripting, RedirectsCarryTheirLocation) {
    testsupport::WebStandin standin;
    standin->script(Rule::redirect(Role::Storage, "POST", "/", "https://api.invalid/done", 303));
    auto storage = trustingClient(standin, Role::Storage);
    const auto reply = storage->Post("/", httplib::MultipartFormDataItems{{"k", "v", "", ""}});
    ASSERT_TRUE(reply);
    // The client hands back the redirect itself instead of following it, so the status and
    // location can be checked.
    EXPECT_EQ(303, reply->status);
    EXPECT_EQ("https://api.invalid/done", reply->get_header_value("Location"));
}

TEST(Scripting, AHeldRequestIsAnsweredWhenReleased) {
    testsupport::WebStandin standin;
    // Gives a valid token for the user without going through the sign-in.
    const std::string token = standin->addToken("maker");
    // This rule only delays: once released, the request gets the ordinary answer, here the user's
    // record.
    standin->script(Rule::holdUntilReleased(Role::Api, "GET", "/api/users/me", "me"));

    // Sent from a second thread because the call does not return until the release further down.
    auto held = std::async(std::launch::async, [&] {
        auto api = trustingClient(standin, Role::Api);
        return api->Get("/api/users/me", {{"Authorization", "Bearer " + token}});
    });
    // Waits until the server really holds the request; without this the checks below could run
    // before it has arrived.
    ASSERT_TRUE(testsupport::waitUntil([&] { return standin->heldCount("me") == 1; }));
    // Other requests of the same server go on meanwhile.
    auto api = trustingClient(standin, Role::Api);
    // Another path, so the rule does not match and the answer comes at once.
    const auto other = api->Get("/api/users/maker", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(other);
    EXPECT_EQ(200, other->status);
    EXPECT_EQ(1, standin->heldCount("me"));
    // A wait of zero seconds only asks for the state: timeout means there is no answer yet.
    EXPECT_EQ(std::future_status::timeout, held.wait_for(std::chrono::seconds(0)));

    standin->release("me");
    const auto reply = held.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(200, reply->status);
    EXPECT_NE(std::string::npos, reply->body.find("\"name\":\"maker\""));
    EXPECT_EQ(0, standin->heldCount("me"));
}

TEST(Scripting, AHoldCanEndInAScriptedAnswer) {
    testsupport::WebStandin standin;
    Rule rule = Rule::reply(Role::Catalogue, "GET", "/vtfw/list.json", 502, "gateway");
    // With a hold name, a reply rule waits for the release and then sends its own answer, not the
    // server's ordinary one.
    rule.hold = "list";
    standin->script(rule);
    // Released before the request comes: it passes at once.
    standin->release("list");
    auto catalogue = trustingClient(standin, Role::Catalogue);
    const auto reply = catalogue->Get("/vtfw/list.json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(502, reply->status);
    EXPECT_EQ("gateway", reply->body);
}

TEST(Scripting, DroppedOrCutShortAnswersFailOnTheClient) {
    testsupport::WebStandin standin;
    standin->script(Rule::drop(Role::Site, "POST", "/login/oauth/access_token"));
    Rule cut = Rule::reply(Role::Catalogue, "GET", "/vtfw/big.bin", 200, "only the start");
    // Promises four billion bytes while the body has 14, so the client sees the connection end too
    // early. The number is above 2,147,483,647, so it also needs more than a signed 32-bit
    // integer.
    cut.announcedLength = 4'000'000'000ull;
    standin->script(cut);

    auto site = trustingClient(standin, Role::Site);
    const auto dropped =
        site->Post("/login/oauth/access_token", "code=x", "application/x-www-form-urlencoded");
    EXPECT_FALSE(dropped);
    auto catalogue = trustingClient(standin, Role::Catalogue);
    std::string received;
    // Takes the bytes as they arrive, so the start of the body can be checked although the request
    // as a whole fails.
    const auto shortened = catalogue->Get("/vtfw/big.bin", [&](const char* data, std::size_t n) {
        received.append(data, n);
        return true;
    });
    EXPECT_FALSE(shortened);
    EXPECT_EQ("only the start", received);

    // Both rules were used up: the next requests get normal answers.
    const auto after =
        site->Post("/login/oauth/access_token", "code=x", "application/x-www-form-urlencoded");
    ASSERT_TRUE(after);
    EXPECT_EQ(401, after->status);
    // The dropped request, the shortened one and the one after: a request is recorded even when a
    // rule spoils its answer.
    EXPECT_EQ(3u, standin->requests().size());
}

TEST(Scripting, StoppingTheServerEndsHeldRequests) {
    std::future<httplib::Result> held;
    {
        testsupport::WebStandin standin;
        standin->script(Rule::holdUntilReleased(Role::Site, "", "/login", "never"));
        const std::string ca = standin.caCertificatePath();
        const int port = standin->port(Role::Site);
        held = std::async(std::launch::async,
                          [ca, port] { return trustingClient(ca, port)->Get("/login"); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return standin->heldCount("never") == 1; }));
    }
    // The thread has come back, and with an error instead of a reply.
    EXPECT_FALSE(held.get());
}

}  // namespace

namespace {

TEST(Scripting, WithoutTlsTheServersSpeakPlainHttp) {
    gallerion_standin::Server::Options options;
    options.tls = false;
    gallerion_standin::Server server(gallerion_standin::Scenario::defaults(), options);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.port(Role::Site)), server.siteUrl());
    // A position of 0 means that the address begins with this text.
    EXPECT_EQ(0u, server.apiBaseUrl().find("http://127.0.0.1:"));

    httplib::Client site("127.0.0.1", server.port(Role::Site));
    const auto page = site.Get("/login");
    ASSERT_TRUE(page);
    EXPECT_EQ(200, page->status);
    // The request has already been answered, so this finds it in the record; the empty method
    // matches any.
    EXPECT_EQ("GET", server.waitForRequest(Role::Site, "", "/login").method);
    // The API server got no such request, and with a limit of 0 milliseconds the call gives up at
    // once by throwing.
    EXPECT_THROW(server.waitForRequest(Role::Api, "GET", "/login", std::chrono::milliseconds(0)),
                 std::runtime_error);

    // A dropped answer never completes here either.
    server.script(Rule::drop(Role::Site, "GET", "/login"));
    EXPECT_FALSE(site.Get("/login"));
    const auto after = site.Get("/login");
    ASSERT_TRUE(after);
    EXPECT_EQ(200, after->status);
}

}  // namespace
