// The category tree of the sharing service without the network: the tree
// built from a flat list, the search in it, the bookkeeping of a download
// against hostile replies, and the licences.
#include "gallerion/category.h"
#include "gallerion/category_collector.h"
#include "gallerion/license.h"

#include <testsupport/json.h>
#include <testsupport/qt/print.h>

#include <json/value.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Gallerion::Category;
using Gallerion::CategoryCollector;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// The tree in one line: each category's name, its children in brackets.
std::string describe(const Category& category) {
    // A category without children gives just its name, so a nameless root with nothing below it
    // gives an empty text. With children the name is followed by each child's own description,
    // worked out by recursion: Tools with the child Hand becomes "Tools(Hand)".
    std::string text = category.name();
    if (category.children().empty()) return text;
    text += "(";
    // Empty before the first child and a comma after it, so no separator stands at either end of
    // the brackets.
    const char* separator = "";
    for (const Category& child : category.children()) {
        text += separator + describe(child);
        separator = ", ";
    }
    return text + ")";
}

// A chain of `levels` categories below the root, each the parent of the next.
std::vector<Category> chain(int levels) {
    std::vector<Category> flat;
    for (int i = 0; i < levels; ++i) {
        // The arguments are name, address and the parent's address. chain(3) gives c0/u0 with no
        // parent, c1/u1 under u0 and c2/u2 under u1; an empty parent address puts c0 directly
        // under the root.
        flat.emplace_back("c" + std::to_string(i), "u" + std::to_string(i),
                          i == 0 ? "" : "u" + std::to_string(i - 1));
    }
    return flat;
}

// Each case feeds a flat list to the builder and compares the whole tree as one line, so a wrong
// order, a lost category or a doubled one all show up as a different text.
TEST(CategoryTree, IsBuiltFromTheFlatListInNameOrder) {
    struct Case {
        const char* name;
        std::vector<Category> flat;
        std::string root;  // the tree below the root, as described
    };
    const std::vector<Case> cases = {
        {"three top-level categories, arrived out of order",
         {{"Tools", "t", ""}, {"Art", "a", ""}, {"Household", "h", ""}},
         "(Art, Household, Tools)"},
        {"two levels, children before their parent",
         {{"Power tools", "p", "t"},
          {"Tools", "t", ""},
          {"Hand tools", "h", "t"},
          {"Art", "a", ""}},
         "(Art, Tools(Hand tools, Power tools))"},
        {"a parent nobody sent: the child is left out",
         {{"Art", "a", ""}, {"Lost", "l", "missing"}},
         "(Art)"},
        // Names compare byte by byte: capitals before small letters.
        {"byte order of the names", {{"b", "1", ""}, {"B", "2", ""}, {"a", "3", ""}}, "(B, a, b)"},
        // The hostile ones end: an address met again is not expanded again.
        {"a category listed as its own child",
         {{"Self", "s", ""}, {"Self", "s", "s"}, {"Child", "c", "s"}},
         "(Self(Child))"},
        {"a cycle below a top-level category",
         {{"A", "a", ""}, {"B", "b", "a"}, {"A", "a", "b"}},
         "(A(B))"},
        {"a cycle without a way from the root",
         {{"X", "x", "y"}, {"Y", "y", "x"}, {"Art", "a", ""}},
         "(Art)"},
        {"an entry without address under the root", {{"Nameless", "", ""}}, ""},
    };
    for (const Case& c : cases) {
        // An empty address asks for the whole tree. The root made for it has no name, which is why
        // the expected texts begin with a bracket.
        const Category root = Gallerion::buildCategoryTree("", c.flat);
        EXPECT_EQ(describe(root), c.root) << c.name;
        // The root keeps both addresses empty in every case, also in the one where a listed entry
        // has an empty address itself.
        EXPECT_EQ(root.url(), "") << c.name;
        EXPECT_EQ(root.parentUrl(), "") << c.name;
    }
}

// Siblings are told apart by name, not by address. Of two entries named Tools under one parent the
// earlier in the list stays, and the later one is dropped together with its address "second".
TEST(CategoryTree, SameNamedSiblingsKeepTheFirstAndChildrenNameTheirParent) {
    const Category root = Gallerion::buildCategoryTree(
        "", {{"Tools", "first", ""}, {"Tools", "second", ""}, {"Hand", "h", "first"}});
    // The size is asserted, not just expected, because the next line dereferences begin(), which
    // would be invalid on an empty set of children.
    ASSERT_EQ(root.children().size(), 1u);
    const Category& tools = *root.children().begin();
    EXPECT_EQ(tools.url(), "first");
    ASSERT_EQ(tools.children().size(), 1u);
    EXPECT_EQ(tools.children().begin()->parentUrl(), "first");

    // A subtree: the category itself with its children.
    const Category subtree =
        Gallerion::buildCategoryTree("first", {{"Tools", "first", ""}, {"Hand", "h", "first"}});
    // Built from a real address, the top of the result is that category with its own name, not a
    // nameless root. An address that is not in the list throws instead of giving an empty tree.
    EXPECT_EQ(describe(subtree), "Tools(Hand)");
    EXPECT_THAT(
        [] {
            Gallerion::buildCategoryTree("nowhere", {{"Tools", "t", ""}});
        },
        ThrowsMessage<std::runtime_error>("Invalid category URL: nowhere"));
}

// Checks both sides of the limit: a chain of exactly kMaxCategoryDepth categories is built, one
// more throws. The expected message spells out 64, so changing the constant means changing this
// text too.
TEST(CategoryTree, NestingIsBounded) {
    const int deepest = static_cast<int>(Gallerion::kMaxCategoryDepth);
    const Category root = Gallerion::buildCategoryTree("", chain(deepest));
    // Walks down the only child of each level. The root is not counted, so 64 chained categories
    // give a depth of 64.
    const Category* level = &root;
    int depth = 0;
    while (!level->children().empty()) {
        level = &*level->children().begin();
        ++depth;
    }
    EXPECT_EQ(depth, deepest);
    EXPECT_THAT([&] { Gallerion::buildCategoryTree("", chain(deepest + 1)); },
                ThrowsMessage<std::runtime_error>("Category tree deeper than 64 levels"));
}

TEST(CategoryTree, FindByUrlSearchesTheWholeTreeButNeverMatchesTheRoot) {
    const Category root = Gallerion::buildCategoryTree(
        "", {{"Tools", "t", ""}, {"Hand tools", "h", "t"}, {"Art", "a", ""}});
    // "h" lies two levels below the root, so it is found only if the search goes into the children
    // of Tools.
    const Category found = root.findByUrl("h");
    EXPECT_EQ(found.name(), "Hand tools");
    EXPECT_EQ(found.parentUrl(), "t");
    EXPECT_EQ(root.findByUrl("t").children().size(), 1u);
    // The root's own address is empty, yet asking for an empty address must throw; otherwise a
    // caller with a missing address would get the whole tree as its answer.
    EXPECT_THAT([&] { root.findByUrl(""); },
                ThrowsMessage<std::runtime_error>("No category matching url()"));
    EXPECT_THAT([&] { root.findByUrl("x"); },
                ThrowsMessage<std::runtime_error>("No category matching url(x)"));
}

TEST(CategoryTree, CopiesAreDeepAndMovedFromCategoriesReadEmpty) {
    Category original("Tools", "t", "", {Category("Hand", "h", "t")});
    Category copy = original;
    // Overwrites the source after the copy was taken. If the two shared their children, the next
    // check would no longer see Hand below Tools.
    original = Category("Other", "o", "");
    EXPECT_EQ(describe(copy), "Tools(Hand)");
    Category moved = std::move(copy);
    EXPECT_EQ(describe(moved), "Tools(Hand)");
    // Most types leave a moved-from object unspecified; here an empty name and no children are
    // part of what Category promises, so the read is deliberate.
    EXPECT_EQ(copy.name(), "");  // NOLINT(bugprone-use-after-move): moved-from reads empty
    EXPECT_TRUE(copy.children().empty());
}

// A download driven by hand: the replies of the addresses, in the order the
// collector asks for them.
struct Download {
    // Turns false at the first list or reply that is refused. The error text then comes from the
    // collector, and the fetched addresses show how far the run got.
    bool ok = true;
    std::string error;
    std::vector<std::string> fetched;
};

Download download(CategoryCollector& collector, const Json::Value& top,
                  const std::map<std::string, Json::Value>& replies) {
    Download d;
    // Resetting first lets one collector serve several runs. The order after that is fixed: the
    // top list fills the queue, then each address taken from it is answered before the next is
    // taken.
    collector.reset();
    d.ok = collector.addList(top, d.error);
    // The result is tested before the queue, so nothing more is asked for after a refusal, even
    // when addresses are still waiting.
    while (d.ok && collector.hasQueued()) {
        const std::string url = collector.takeQueued();
        d.fetched.push_back(url);
        const auto reply = replies.find(url);
        // An address without a prepared reply fails the test but does not leave the function. The
        // next line therefore checks the iterator again before using it, and ends the loop by
        // setting the result to false.
        if (reply == replies.end()) ADD_FAILURE() << "asked for " << url;
        d.ok = reply != replies.end() && collector.addCategory(reply->second, d.error);
    }
    return d;
}

// Builds the short form in which categories are listed: for "a" an array with one object holding
// the name "n-a" and the address "a".
Json::Value listing(const std::vector<std::string>& urls) {
    Json::Value list(Json::arrayValue);
    for (const std::string& url : urls) {
        Json::Value entry;
        entry["name"] = "n-" + url;
        entry["url"] = url;
        list.append(entry);
    }
    return list;
}

Json::Value reply(const std::string& url, const std::string& parent,
                  const std::vector<std::string>& children = {}) {
    Json::Value category;
    category["name"] = "n-" + url;
    category["url"] = url;
    // The parent and the children are left out altogether when empty, so the good tree also shows
    // that the collector accepts replies without these members.
    if (!parent.empty()) category["parent"]["url"] = parent;
    if (!children.empty()) category["children"] = listing(children);
    return category;
}

TEST(CategoryCollector, AGoodTreeIsFetchedOnceEachAndCompletes) {
    CategoryCollector collector;
    // "b" is listed at the top and again as a child: fetched once.
    const Download d = download(
        collector, listing({"a", "b"}),
        {{"a", reply("a", "", {"a1", "b"})}, {"b", reply("b", "")}, {"a1", reply("a1", "a")}});
    // The top list queues a and b. The reply for a then adds a1, while its b is already known and
    // is not queued again. That gives the order a, b, a1: the queue is served first in, first out.
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.fetched, (std::vector<std::string>{"a", "b", "a1"}));
    EXPECT_EQ(collector.pending(), 0);
    EXPECT_EQ(describe(Gallerion::buildCategoryTree("", collector.flatList())), "(n-a(n-a1), n-b)");
    // A new run starts from nothing.
    collector.reset();
    EXPECT_TRUE(collector.flatList().empty());
    EXPECT_EQ(collector.pending(), 0);
    EXPECT_FALSE(collector.hasQueued());
}

// Each case ends in a refusal. The table states how the error text must begin and how many
// addresses may have been asked for by then, so a run that stops too late fails as well.
TEST(CategoryCollector, HostileRepliesEndTheRunWithAClearText) {
    Json::Value wrongName = reply("a", "");
    wrongName["name"] = 5;
    Json::Value parentUrlNumber = reply("a", "");
    parentUrlNumber["parent"]["url"] = 12;
    Json::Value childrenText = reply("a", "");
    childrenText["children"] = "none";
    Json::Value lateParentClaim = reply("b", "a");
    lateParentClaim["url"] = "a";  // the reply for "b" says it is "a"

    std::vector<std::string> thousands;
    for (int i = 0; i < 10000; ++i) thousands.push_back("c" + std::to_string(i));
    std::map<std::string, Json::Value> chainReplies;
    // Each reply names the next one as its child, up to d70 with the child d71, which has no
    // reply. The collector has to stop on its own before that; asking for d71 would be reported as
    // a failure.
    for (int i = 0; i <= 70; ++i) {
        const std::string url = "d" + std::to_string(i);
        chainReplies[url] =
            reply(url, i == 0 ? "" : "d" + std::to_string(i - 1), {"d" + std::to_string(i + 1)});
    }

    struct Case {
        const char* name;
        Json::Value top;
        std::map<std::string, Json::Value> replies;
        std::string error;  // the start of the log text
        std::size_t maxFetched;
    };
    // A limit of 0 fetched addresses means that the top list itself must be refused, before
    // anything is taken from the queue. The endless nesting may use 65 fetches, d0 to d64, one
    // more than the 64 allowed levels.
    const std::vector<Case> cases = {
        {"a category that is its own parent",
         listing({"s"}),
         {{"s", reply("s", "s", {"s"})}},
         "Category is its own parent: s",
         1},
        {"two categories each the parent of the other",
         listing({"a"}),
         {{"a", reply("a", "b", {"b"})}, {"b", reply("b", "a", {"a"})}},
         "Categories form a cycle: b",
         2},
        {"10,000 top-level categories", listing(thousands), {}, "Too many categories", 0},
        {"10,000 children",
         listing({"a"}),
         {{"a", reply("a", "", thousands)}},
         "Too many categories",
         1},
        {"nesting without end", listing({"d0"}), chainReplies, "Category tree deeper than 64", 65},
        {"a top level that is no array", Json::Value("categories"), {}, "JSON not an array: ", 0},
        {"a listed entry without address",
         [] {
             // append returns a reference to the new element, so the name is set on the object
             // inside the array. The entry has a name but no address.
             Json::Value top(Json::arrayValue);
             top.append(Json::Value(Json::objectValue))["name"] = "x";
             return top;
         }(),
         {},
         "Unexpected JSON value: ",
         0},
        {"a name that is a number",
         listing({"a"}),
         {{"a", wrongName}},
         "Unexpected JSON value: ",
         1},
        {"a parent address that is a number",
         listing({"a"}),
         {{"a", parentUrlNumber}},
         "Unexpected JSON value: ",
         1},
        {"children that are text", listing({"a"}), {{"a", childrenText}}, "JSON not an array: ", 1},
        {"a reply that is no object",
         listing({"a"}),
         {{"a", Json::Value(7)}},
         "Unexpected JSON value: ",
         1},
        {"a category received twice",
         listing({"a", "b"}),
         {{"a", reply("a", "")}, {"b", lateParentClaim}},
         "Category received twice: a",
         2},
    };
    for (const Case& c : cases) {
        CategoryCollector collector;
        const Download d = download(collector, c.top, c.replies);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_THAT(d.error, StartsWith(c.error)) << c.name;
        // An upper limit, not an exact count: a collector that refuses earlier still passes.
        EXPECT_LE(d.fetched.size(), c.maxFetched) << c.name;
        // Holds after a refusal too: an oversized list must not leave more than kMaxCategories
        // entries behind.
        EXPECT_LE(collector.flatList().size(), CategoryCollector::kMaxCategories) << c.name;
    }
}

TEST(CategoryCollector, LogTextsOfHugeValuesStayShort) {
    CategoryCollector collector;
    std::string error;
    Json::Value huge(Json::objectValue);
    // One mebibyte of text in an object where an array is expected. The refusal quotes the value,
    // so without shortening the log text would be as long as the value.
    huge["name"] = std::string(1 << 20, 'x');
    EXPECT_FALSE(collector.addList(huge, error));
    EXPECT_THAT(error, StartsWith("JSON not an array: "));
    EXPECT_LT(error.size(), 8192u);
    // A small value keeps its styled form.
    EXPECT_FALSE(collector.addList(Json::Value(3), error));
    // The exact comparison also shows that the text of the earlier refusal was replaced, not
    // extended. The line break at the end belongs to the styled form of the value.
    EXPECT_EQ(error, "JSON not an array: 3\n");
}

TEST(Licenses, AllLicensesInOrderWithTheirCodesAndNames) {
    const std::vector<std::pair<std::string, QString>> expected = {
        {"cc", "Creative Commons - Attribution"},
        {"cc-sa", "Creative Commons - Share Alike"},
        {"cc-nd", "Creative Commons - No Derivatives"},
        {"cc-nc", "Creative Commons - Non-Commercial"},
        {"cc-nc-sa", "Creative Commons - Non-Commercial, Share Alike"},
        {"cc-nc-nd", "Creative Commons - Non-Commercial, No Derivatives"},
        {"pd0", "Creative Commons - Public Domain Dedication"},
        {"gpl", "GNU GPL (General Public License)"},
        {"lgpl", "GNU LGPL (Lesser General Public License)"},
        {"bsd", "BSD License"},
    };
    std::vector<std::pair<std::string, QString>> listed;
    for (const Gallerion::License& license : Gallerion::allLicenses()) {
        listed.emplace_back(license.code(), license.displayName());
    }
    // Compares the lists as a whole, so the order, the number, the codes and the names are all
    // fixed. A new licence has to be added here at its place in the list.
    EXPECT_EQ(listed, expected);
    const Gallerion::License backup = Gallerion::License::creativeCommonsAttribution();
    EXPECT_EQ(backup.code(), "cc");
    EXPECT_EQ(backup.displayName(), "Creative Commons - Attribution");
}

}  // namespace
