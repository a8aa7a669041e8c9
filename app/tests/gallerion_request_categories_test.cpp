// Downloading the sharing service's category tree against the web stand-in
// over HTTPS: the tree of two levels, hostile trees that must end in
// failed() within bounds, where the token goes, and runs after runs.
#include "gallerion_standin_client.h"

#include "gallerion/category.h"
#include "gallerion/request_categories.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>

#include <QNetworkReply>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Gallerion::Category;
using gallerion_standin::Role;
using gallerion_standin::Rule;
using testsupport::qt::waitUntil;

// Writes a category as its name, followed by its children in parentheses, each described the same
// way: Tools with two children becomes "Tools(Hand tools, Power tools)". A root without name and
// children gives an empty text, which the tests use to tell that no tree was kept. The recursion
// ends only if the tree has no cycle.
std::string describe(const Category& category) {
    std::string text = category.name();
    if (category.children().empty()) return text;
    text += "(";
    const char* separator = "";
    for (const Category& child : category.children()) {
        text += separator + describe(child);
        separator = ", ";
    }
    return text + ")";
}

const char kDefaultTree[] = "(Art(Sculptures), Household, Tools(Hand tools, Power tools))";

// One download object against one stand-in, with the count of each end and
// of the replies the network layer finished (answered, failed or aborted).
struct Downloader {
    // The counters are connected before a run can start, so no end is missed. The slots hold this,
    // so the object has to stay where it was built.
    Downloader() {
        QObject::connect(&request, &Gallerion::RequestCategories::finished, [this] { ++finished; });
        QObject::connect(&request, &Gallerion::RequestCategories::failed, [this] { ++failed; });
        QObject::connect(&client.manager, &QNetworkAccessManager::finished,
                         [this](QNetworkReply*) { ++replies; });
    }

    // Starts a run and waits until it ended.
    bool run() {
        // The ends are counted before the start, so an end that comes while sendRequest is still
        // running counts too, and the same object can run again.
        const int ends = finished + failed;
        request.sendRequest(client.token);
        return waitUntil([&] { return finished + failed > ends; });
    }

    // Every request the stand-in received has come back to the client.
    bool settled() {
        return waitUntil([&] { return replies >= int(client.server().requests().size()); });
    }

    // Gives the full address, as it stands inside the JSON. Scripted rules take the path from
    // apiPath instead.
    std::string api(const std::string& path) { return client.server().apiBaseUrl() + path; }

    // Has to be declared before request, which is built from its manager and must be destroyed
    // before it.
    apptest::GallerionStandinClient client;
    Gallerion::RequestCategories request{client.manager};
    int finished = 0;
    int failed = 0;
    int replies = 0;
};

// Puts the JSON together as plain text without escaping, so neither argument may contain a quote
// or a backslash. For "A" and "u" it gives {"name": "A", "url": "u"}.
std::string entry(const std::string& name, const std::string& url) {
    return R"({"name": ")" + name + R"(", "url": ")" + url + R"("})";
}

TEST(RequestCategories, DownloadsTheTreeOfTwoLevelsWithTheToken) {
    testsupport::LogCapture log;
    Downloader d;
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(describe(d.request.categories()), kDefaultTree);
    // Categories are found by their full address. The parent's address shows that the second level
    // was linked to Tools and not just listed.
    const Category hand = d.request.categories().findByUrl(d.api("categories/hand-tools"));
    EXPECT_EQ(hand.name(), "Hand tools");
    EXPECT_EQ(hand.parentUrl(), d.api("categories/tools"));

    const auto requests = d.client.server().requests();
    ASSERT_EQ(requests.size(), 7u);  // the top level and six categories
    // Only the first place is fixed, since the addresses of the categories are known only from
    // this answer. The order of the other six is left open.
    EXPECT_EQ(requests[0].path, d.client.apiPath("categories"));
    for (const auto& request : requests) {
        EXPECT_EQ(request.role, Role::Api);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Authorization"), d.client.bearer) << request.path;
    }
    // One message for the whole run, not one for each category fetched.
    EXPECT_EQ(log.messagesContaining("Requesting Gallerion categories").size(), 1u);
    EXPECT_TRUE(log.contains("Categories received"));
    EXPECT_TRUE(log.contains("Categories treed"));
}

TEST(RequestCategories, HostileTreesEndInFailedWithinBounds) {
    struct Case {
        const char* name;
        // The answers, by path below the API base, given the API base.
        std::function<std::vector<std::pair<std::string, std::string>>(const std::string& api)>
            answers;
        const char* logged;
        // Counts the top level too: 1 means that the run has to end on that answer alone, before a
        // single category is fetched.
        std::size_t maxRequests;
    };
    // All 10,000 names and addresses differ, so the list is refused for its length and not for a
    // repeated entry. The comma goes before each entry but the first.
    auto thousands = [](const std::string& api) {
        std::string list = "[";
        for (int i = 0; i < 10000; ++i) {
            list += (i ? "," : "") + entry("c" + std::to_string(i), api + "c/" + std::to_string(i));
        }
        return list + "]";
    };
    const std::vector<Case> cases = {
        {"a category that is its own parent and child",
         [](const std::string& api) {
             // Two requests are the top level and "self". The child entry names the address just
             // fetched and must not lead to a third.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "[" + entry("Self", api + "self") + "]"},
                 {"self", R"({"name": "Self", "url": ")" + api + R"(self", "parent": {"url": ")" +
                              api + R"(self"}, "children": [)" + entry("Self", api + "self") +
                              "]}"}};
         },
         "Category is its own parent: ", 2},
        {"two categories each the parent of the other",
         [](const std::string& api) {
             // Neither category is its own parent, so the loop shows only after both have arrived:
             // the top level, "a" and "b" make three requests. Listing A again below B must not
             // fetch it anew.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "[" + entry("A", api + "a") + "]"},
                 {"a", R"({"name": "A", "url": ")" + api + R"(a", "parent": {"url": ")" + api +
                           R"(b"}, "children": [)" + entry("B", api + "b") + "]}"},
                 {"b", R"({"name": "B", "url": ")" + api + R"(b", "parent": {"url": ")" + api +
                           R"(a"}, "children": [)" + entry("A", api + "a") + "]}"}};
         },
         "Categories form a cycle: ", 3},
        {"10,000 top-level categories",
         [&](const std::string& api) {
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", thousands(api)}};
         },
         "Too many categories", 1},
        {"a category with 10,000 children",
         [&](const std::string& api) {
             // The limit has to hold for children as well as for the top level. A is fetched, its
             // list is refused, and none of the 10,000 is asked for.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "[" + entry("A", api + "a") + "]"},
                 {"a", R"({"name": "A", "url": ")" + api + R"(a", "children": )" + thousands(api) +
                           "}"}};
         },
         "Too many categories", 2},
        {"a name that is a number",
         [](const std::string& api) {
             // This is valid JSON with the wrong type, so it passes the parser and has to be
             // caught when the name is read.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "[" + entry("A", api + "a") + "]"},
                 {"a", R"({"name": 5, "url": ")" + api + R"(a"})"}};
         },
         "Unexpected JSON value: ", 2},
        {"a listed address that is a number",
         [](const std::string&) {
             // With a number in place of the address there is nothing to fetch, so the run ends
             // after one request.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", R"([{"name": "A", "url": 12}])"}};
         },
         "Unexpected JSON value: ", 1},
        {"a top level that is an object",
         [](const std::string&) {
             // The list inside the object must not be picked up in place of a top-level one.
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", R"({"categories": []})"}};
         },
         "JSON not an array: ", 1},
        {"a top level that is no JSON",
         [](const std::string&) {
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "<html>categories</html>"}};
         },
         "Invalid JSON: ", 1},
        {"children that are text",
         [](const std::string& api) {
             return std::vector<std::pair<std::string, std::string>>{
                 {"categories", "[" + entry("A", api + "a") + "]"},
                 {"a", R"({"name": "A", "url": ")" + api + R"(a", "children": "none"})"}};
         },
         "JSON not an array: ", 2},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Downloader d;
        const std::string api = d.client.server().apiBaseUrl();
        for (const auto& [path, body] : c.answers(api)) {
            d.client.server().script(Rule::reply(Role::Api, "GET", d.client.apiPath(path), 200,
                                                 body, "application/json"));
        }
        ASSERT_TRUE(d.run()) << c.name;
        // Waiting for the outstanding replies gives a late one the chance to raise a second end,
        // which the exact counts below would show.
        ASSERT_TRUE(d.settled()) << c.name;
        EXPECT_EQ(d.failed, 1) << c.name;
        EXPECT_EQ(d.finished, 0) << c.name;
        EXPECT_FALSE(log.messagesContaining(c.logged).empty()) << c.name << "\n" << log.text();
        EXPECT_LE(d.client.server().requests().size(), c.maxRequests) << c.name;
        // An empty text means that no part of the tree is left, even where the top level had been
        // read without trouble.
        EXPECT_EQ(describe(d.request.categories()), "") << c.name;
    }
}

TEST(RequestCategories, AtMost16CategoriesAreAskedForAtATime) {
    Downloader d;
    // Forty categories, each answer held until released.
    std::string top = "[";
    for (int i = 0; i < 40; ++i) {
        const std::string url = d.api("c/" + std::to_string(i));
        top += (i ? "," : "") + entry("c" + std::to_string(i), url);
        Rule rule = Rule::reply(Role::Api, "GET", d.client.apiPath("c/" + std::to_string(i)), 200,
                                entry("c" + std::to_string(i), url), "application/json");
        // The forty answers share one label, so a single release frees them together. The top
        // level is not held, or no category would be asked for.
        rule.hold = "all";
        d.client.server().script(rule);
    }
    d.client.server().script(Rule::reply(Role::Api, "GET", d.client.apiPath("categories"), 200,
                                         top + "]", "application/json"));
    d.request.sendRequest(d.client.token);
    ASSERT_TRUE(waitUntil([&] { return d.client.server().heldCount("all") > 0; }));
    auto running = [&] {
        int count = 0;
        for (QNetworkReply* reply : d.client.manager.findChildren<QNetworkReply*>()) {
            count += reply->isRunning() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(running(), 16);
    // The other 24 can start only as the first 16 end, so the run finishes only if each end makes
    // room for another. The 41 requests below are the top level and the forty categories.
    d.client.server().release("all");
    ASSERT_TRUE(waitUntil([&] { return d.finished + d.failed > 0; }));
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(d.request.categories().children().size(), 40u);
    EXPECT_EQ(d.client.server().requests().size(), 41u);
}

TEST(RequestCategories, CategoryAddressesOffTheApiGetNoToken) {
    testsupport::LogCapture log;
    Downloader d;
    const std::string site = std::to_string(d.client.server().port(Role::Site));
    d.client.server().script(
        Rule::reply(Role::Api, "GET", d.client.apiPath("categories"), 200,
                    "[" + entry("Elsewhere", "https://127.0.0.1:" + site + "/categories/x") + "]",
                    "application/json"));
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.failed, 1);
    EXPECT_TRUE(log.contains("Refusing to send the access token to 127.0.0.1:" + site));
    // Not even a request without the token may go there: the run ends before one is sent.
    EXPECT_TRUE(d.client.requestsOf(Role::Site).empty());
}

TEST(RequestCategories, ARunAfterAFailedOneStartsCleanAndOldEntriesGo) {
    Downloader d;
    // A category that fails after others arrived.
    d.client.server().script(
        Rule::reply(Role::Api, "GET", d.client.apiPath("categories/sculptures"), 500, "{}"));
    // Sculptures is on the second level, so the top level and Art have already arrived when the
    // run fails, and there is something that could be left behind.
    ASSERT_TRUE(d.run());
    ASSERT_EQ(d.failed, 1);
    ASSERT_TRUE(d.settled());

    // The scripts are not cleared here: the run counts on the scripted 500 having been used up by
    // the first one.
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(describe(d.request.categories()), kDefaultTree);

    // The service lists fewer categories now: the tree follows it.
    d.client.server().script(Rule::reply(
        Role::Api, "GET", d.client.apiPath("categories"), 200,
        "[" + entry("Household", d.api("categories/household")) + "]", "application/json"));
    // Art and Tools were in the tree of the run before, so finding Household alone shows that the
    // old entries were dropped and not merged.
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.finished, 2);
    EXPECT_EQ(describe(d.request.categories()), "(Household)");
}

TEST(RequestCategories, NothingCountsForARunOnceItEnded) {
    testsupport::LogCapture log;
    Downloader d;
    // One category holds while another fails: the run fails, and the held
    // one, answered later, finishes nothing.
    Rule held =
        Rule::holdUntilReleased(Role::Api, "GET", d.client.apiPath("categories/tools"), "tools");
    d.client.server().script(held);
    d.client.server().script(
        Rule::reply(Role::Api, "GET", d.client.apiPath("categories/art"), 500, "{}"));
    // Returns at the first end, which is the failure of Art, while Tools is still without an
    // answer.
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.failed, 1);
    ASSERT_TRUE(waitUntil([&] { return d.client.server().heldCount("tools") == 1; }));
    d.client.server().release("tools");
    ASSERT_TRUE(d.settled());
    EXPECT_EQ(d.finished, 0);
    EXPECT_EQ(d.failed, 1);

    // A second start while a run goes on ends that run once; its top level,
    // answered later with an error, ends nothing more.
    d.client.server().clearScripts();
    Rule top = Rule::reply(Role::Api, "GET", d.client.apiPath("categories"), 503, "{}");
    top.hold = "top";
    d.client.server().script(top);
    d.request.sendRequest(d.client.token);
    // Makes sure that the first of the two runs is under way before the second start.
    ASSERT_TRUE(waitUntil([&] { return d.client.server().heldCount("top") == 1; }));
    // The first part of the test has failed requests of its own. Without clearing, an old message
    // could satisfy the wait for "Request failed: " below before the late answer has arrived.
    log.clear();
    d.request.sendRequest(d.client.token);
    // Checked without waiting, so failed() has to be emitted inside sendRequest itself. The count
    // goes from 1 to 2.
    EXPECT_EQ(d.failed, 2);
    EXPECT_TRUE(log.contains("Request already running"));
    d.client.server().release("top");
    // No further signal is expected, so the log is the only sign that the late 503 was handled.
    // Only after that do the unchanged counts mean something.
    ASSERT_TRUE(waitUntil([&] { return log.hasMessageStartingWith("Request failed: "); }));
    EXPECT_EQ(d.failed, 2);
    EXPECT_EQ(d.finished, 0);

    // And the next run is whole.
    d.client.server().clearScripts();
    ASSERT_TRUE(d.run());
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(describe(d.request.categories()), kDefaultTree);
}

}  // namespace
