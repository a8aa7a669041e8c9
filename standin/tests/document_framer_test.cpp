/*
 * Checks how DocumentFramer cuts a byte stream into JSON documents. A helper feeds the pieces of a
 * case to one framer in order and gathers what it puts out, so the tests can vary where writes are
 * cut and whether the input is ended.
 */
#include <standin/document_framer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::DocumentFramer;

// One framer takes all the pieces, so a document or escape begun in one carries over into the
// next. Without finish, an incomplete document is missing from the result.
std::vector<std::string> frame(const std::vector<std::string>& pieces, bool finish = false) {
    DocumentFramer framer;
    std::vector<std::string> out;
    for (const auto& piece : pieces) {
        framer.feed(piece.data(), piece.size(), out);
    }
    if (finish) {
        framer.finish(out);
    }
    return out;
}

struct FramingCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> documents;
};

TEST(DocumentFramer, CutsDocumentsWhateverTheWriteBoundaries) {
    // In the split escape case the first piece ends in a backslash, so the quote that opens the
    // second must not end the string.
    const std::vector<FramingCase> cases = {
        {"one per line", {"{\"a\":1}\n{\"b\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
        {"merged without separators",
         {"{\"a\":1}[2]{\"c\":{}}"},
         {"{\"a\":1}", "[2]", "{\"c\":{}}"}},
        {"split inside a member", {"{\"a", "bc\":", "1", "}"}, {"{\"abc\":1}"}},
        {"brackets inside strings", {"{\"x\":\"}]{[\"}"}, {"{\"x\":\"}]{[\"}"}},
        {"escaped quote then brace", {"{\"x\":\"a\\\"}\"}"}, {"{\"x\":\"a\\\"}\"}"}},
        {"escaped backslash ends the string", {"{\"x\":\"a\\\\\"}{}"}, {"{\"x\":\"a\\\\\"}", "{}"}},
        {"escape split across writes", {"{\"x\":\"a\\", "\"}\"}"}, {"{\"x\":\"a\\\"}\"}"}},
        {"nested", {"{\"a\":[{\"b\":[1,[2]]}]}"}, {"{\"a\":[{\"b\":[1,[2]]}]}"}},
        {"white space between", {"  \r\n\t{}\n\n  []  "}, {"{}", "[]"}},
        {"bare text runs to the line end", {"garbage here\n{}"}, {"garbage here", "{}"}},
        {"bare number", {"5\n"}, {"5"}},
        {"incomplete document waits", {"{\"a\":"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame(c.pieces), c.documents) << c.name;
    }
}

TEST(DocumentFramer, ByteByByteGivesTheSameDocuments) {
    const std::string stream = "{\"m\":\"a}b\",\"p\":[1,{\"q\":\"\\\\\"}]}\n[{}]{\"z\":0}";
    std::vector<std::string> pieces;
    for (char c : stream) {
        pieces.emplace_back(1, c);
    }
    EXPECT_EQ(frame(pieces), frame({stream}));
    // Two equally wrong results would compare equal, so the count is fixed as well: the object
    // with "m", then [{}], then the object with "z".
    EXPECT_EQ(frame({stream}).size(), 3u);
}

TEST(DocumentFramer, FinishHandsOnWhatIsLeft) {
    EXPECT_EQ(frame({"{\"a\":1"}, true), std::vector<std::string>{"{\"a\":1"});
    EXPECT_EQ(frame({"tail without line end"}, true),
              std::vector<std::string>{"tail without line end"});
    // White space alone is no document, even at the end of the input.
    EXPECT_TRUE(frame({"  \n"}, true).empty());
}

}  // namespace
