/*
 * Feeds JsonReader streams cut at different places and checks which texts reach its target and
 * what state it is left in. Collector records the texts in order, so a test can inspect them as
 * soon as feed returns. The table cases run through feedInPieces with several sets of cuts, while
 * the later tests drive a reader by hand to look at it inside a document, at feedEnd, during the
 * callback and past its size limit. The assertions read state() as 0 between documents, 1 inside a
 * container, 2 inside a string and 3 after a backslash in a string.
 */
#include <brindlex/json_stream_splitter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Collector : JsonReader::Target {
    std::vector<std::string> texts;
    void jsonReceived(const std::string& text) override { texts.push_back(text); }
};

using Texts = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string input;
    Texts expected;
};

// Every case is fed whole, byte by byte, and split in two at every position:
// the texts handed on must not depend on where the reads end.
const std::vector<SplitCase>& splitCases() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // expectations fix two rules that are easy to miss. Brackets are counted, not matched by kind,
    // so {] is complete at its second byte. With nothing open, a byte that is neither white space
    // nor an opening bracket is a text of its own, so "12 true" gives six texts.
    static const std::vector<SplitCase> cases = {
        {"one object", R"({"a":1})", {R"({"a":1})"}},
        {"two objects back to back", R"({"a":1}{"b":[2,3]})", {R"({"a":1})", R"({"b":[2,3]})"}},
        {"white space between documents is dropped",
         " \t\r\n{\"a\":1}\n\n  [1,2]\r\n",
         {R"({"a":1})", "[1,2]"}},
        {"closing brace inside a string", R"({"a":"}"})", {R"({"a":"}"})"}},
        {"brackets of every kind inside strings",
         R"({"a":"[{]}","b":["]"]})",
         {R"({"a":"[{]}","b":["]"]})"}},
        {"escaped quote does not end the string",
         R"({"a":"x\"}"}{"b":2})",
         {R"({"a":"x\"}"})", R"({"b":2})"}},
        {"escaped backslash before the closing quote",
         R"({"a":"\\"}{"b":2})",
         {R"({"a":"\\"})", R"({"b":2})"}},
        {"nested containers", R"([{"a":[{}]},[[]]])", {R"([{"a":[{}]},[[]]])"}},
        {"letter between documents is handed on alone",
         R"({"a":1}x{"b":2})",
         {R"({"a":1})", "x", R"({"b":2})"}},
        {"top-level number and literal go byte by byte", "12 true", {"1", "2", "t", "r", "u", "e"}},
        {"top-level string goes byte by byte", R"("ab")", {"\"", "a", "b", "\""}},
        {"brace closed by a bracket is handed on at the bracket",
         R"({]{"a":1})",
         {"{]", R"({"a":1})"}},
        {"closing bracket between documents", "]{}", {"]", "{}"}},
        {"utf-8 text passes unchanged",
         "{\"n\":\"\xc3\xa9\xe2\x82\xac\"}",
         {"{\"n\":\"\xc3\xa9\xe2\x82\xac\"}"}},
    };
    return cases;
}

// The cuts must ascend and stay within the input, because cut - start is unsigned and would wrap.
// The last piece runs from the final cut to the end, so an empty list feeds the input whole.
Texts feedInPieces(const std::string& input, const std::vector<std::size_t>& cuts) {
    Collector collector;
    JsonReader reader(collector);
    std::size_t start = 0;
    for (std::size_t cut : cuts) {
        reader.feed(input.data() + start, cut - start);
        start = cut;
    }
    reader.feed(input.data() + start, input.size() - start);
    // Every table input ends on a complete document or a lone byte, so nothing may be left waiting
    // for more input.
    EXPECT_EQ(reader.state(), 0);
    EXPECT_EQ(reader.bufferedSize(), 0u);
    return collector.texts;
}

TEST(JsonStreamSplitter, HandsOnTheSameDocumentsWhereverTheReadsEnd) {
    for (const SplitCase& c : splitCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feedInPieces(c.input, {}), c.expected);
        // Running from 1 to size - 1 keeps both pieces non-empty. In the utf-8 case some of these
        // cuts fall inside a multi-byte character.
        for (std::size_t cut = 1; cut < c.input.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            EXPECT_EQ(feedInPieces(c.input, {cut}), c.expected);
        }
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < c.input.size(); ++cut) everyByte.push_back(cut);
        EXPECT_EQ(feedInPieces(c.input, everyByte), c.expected);
    }
}

TEST(JsonStreamSplitter, HandsOnADocumentTheMomentItsLastBracketArrives) {
    Collector collector;
    JsonReader reader(collector);
    reader.feed(std::string(R"({"a":[1,)"));
    EXPECT_TRUE(collector.texts.empty());
    EXPECT_EQ(reader.state(), 1);
    // The read ends right after a backslash, so the escape has to be remembered across calls. The
    // first quote of the next read is then text, the second one ends the string, and ]} closes
    // both containers.
    reader.feed(std::string(R"("x\)"));
    EXPECT_EQ(reader.state(), 3);
    reader.feed(std::string(R"(""]})"));
    EXPECT_EQ(collector.texts, Texts{R"({"a":[1,"x\""]})"});
    EXPECT_EQ(reader.state(), 0);
}

TEST(JsonStreamSplitter, FeedEndHandsOnWhatIsBufferedOnce) {
    Collector collector;
    JsonReader reader(collector);
    reader.feedEnd();
    EXPECT_TRUE(collector.texts.empty());

    reader.feed(std::string("{\"a\":\"b"));
    EXPECT_EQ(reader.state(), 2);
    reader.feedEnd();
    EXPECT_EQ(collector.texts, Texts{"{\"a\":\"b"});
    EXPECT_EQ(reader.state(), 0);
    // The first feedEnd emptied the buffer, so a repeated call must not hand on the fragment
    // again.
    reader.feedEnd();
    EXPECT_EQ(collector.texts.size(), 1u);

    reader.feed(std::string("{}"));
    EXPECT_EQ(collector.texts.back(), "{}");
}

TEST(JsonStreamSplitter, TheSplitterIsCleanWhenTheTargetSeesADocument) {
    struct Probe : JsonReader::Target {
        JsonReader* reader = nullptr;
        std::vector<int> states;
        void jsonReceived(const std::string&) override { states.push_back(reader->state()); }
    } probe;
    JsonReader reader(probe);
    // The reader takes its target at construction, so the pointer back can only be set afterwards.
    // It must be set before feed, since jsonReceived dereferences it.
    probe.reader = &reader;
    reader.feed(std::string("{}x[}"));
    // Three texts arrive, {} and x and [}, and the reader has already returned to state 0 at each
    // callback, not only once feed is done.
    EXPECT_EQ(probe.states, (std::vector<int>{0, 0, 0}));
}

TEST(JsonStreamSplitter, OversizedDocumentIsHandedOnAsAFragmentAndTheRestSkipped) {
    Collector collector;
    JsonReader reader(collector, 16);
    // The size is checked after each slice of a read (64 KiB): a document
    // that ends within the slice that passes the limit is still handed on
    // whole, and nothing after it is skipped.
    const std::string big = R"({"points":[[1,2],[3,4],[5,6]],"s":"]]}}","t":{"u":[7]}})";
    reader.feed(big + R"({"next":2})");
    ASSERT_EQ(collector.texts.size(), 2u);
    EXPECT_EQ(collector.texts[0], big);
    EXPECT_EQ(collector.texts[1], R"({"next":2})");
    EXPECT_EQ(reader.state(), 0);
    // The second reader reports to the same collector, so the counts below need an empty list.
    collector.texts.clear();

    // Fed in small reads the head goes to the target as soon as the limit is
    // passed; the tail of the same document, including a string holding
    // brackets, is dropped.
    JsonReader small(collector, 16);
    for (char c : big) small.feed(&c, 1);
    ASSERT_EQ(collector.texts.size(), 1u);
    // The limit is 16 and must be exceeded, so the head goes out at byte 17 as {"points":[[1,2],
    // with two containers still open. Their depth has to be tracked through the dropped tail to
    // find where the document ends.
    EXPECT_EQ(collector.texts[0], big.substr(0, 17));
    EXPECT_EQ(small.bufferedSize(), 0u);
    EXPECT_EQ(small.state(), 0);

    // The document after the oversized one is recognised again.
    small.feed(std::string(R"(  {"ok":1})"));
    ASSERT_EQ(collector.texts.size(), 2u);
    EXPECT_EQ(collector.texts[1], R"({"ok":1})");
}

TEST(JsonStreamSplitter, SkippingAnOversizedDocumentEndsWithTheConnection) {
    Collector collector;
    JsonReader reader(collector, 4);
    for (char c : std::string(R"({"a":"bcdef)")) reader.feed(&c, 1);
    ASSERT_EQ(collector.texts.size(), 1u);
    // The limit of 4 is passed at the fifth byte, which hands on {"a": and starts the skipping.
    // The input then stops inside a string, so the reader is still in the middle of the dropped
    // document.
    EXPECT_NE(reader.state(), 0);
    reader.feedEnd();
    EXPECT_EQ(collector.texts.size(), 1u);
    EXPECT_EQ(reader.state(), 0);
    reader.feed(std::string("[]"));
    EXPECT_EQ(collector.texts.back(), "[]");
}

TEST(JsonStreamSplitter, DeepNestingNeedsNoRecursion) {
    Collector collector;
    JsonReader reader(collector);
    // One call frame per level could exhaust the stack at this depth. The text is 400,000 bytes,
    // so it also spans several slices and must stay within the default size limit.
    const std::size_t depth = 200000;
    std::string text(depth, '[');
    text.append(depth, ']');
    reader.feed(text);
    ASSERT_EQ(collector.texts.size(), 1u);
    EXPECT_EQ(collector.texts[0].size(), 2 * depth);
}

}  // namespace
