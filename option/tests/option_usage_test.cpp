/*
 * Checks the text that option::printUsage lays out from the help strings of a descriptor table.
 * usage() closes the table, prints into a string stream and returns the result, which the tests
 * compare with complete expected texts. In a help string a tab starts the next column, a line feed
 * a new row, and a vertical tab a new line within the same column. Character widths and the writer
 * interface are also tested directly.
 */
#include <option/option.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using option::acceptNoArgument;

// Index and names are the same for each row made here, so differences in layout come from the help
// text alone. The row keeps the bare pointer, so the text must outlive the printing.
option::OptionDescriptor row(const char* help) { return {1, 0, "x", "x", acceptNoArgument, help}; }

const option::OptionDescriptor kEnd = {0, 0, nullptr, nullptr, nullptr, nullptr};

// Takes the rows by value, so adding the end row leaves the caller's table unchanged.
std::string usage(std::vector<option::OptionDescriptor> rows, int width, int minPercent = 50,
                  int ownLinePercent = 75) {
    rows.push_back(kEnd);
    std::ostringstream out;
    option::printUsage(out, rows.data(), width, minPercent, ownLinePercent);
    return out.str();
}

struct LayoutCase {
    const char* what;
    std::vector<option::OptionDescriptor> rows;
    int width;
    std::string expected;
};

TEST(OptionUsage, Layouts) {
    const std::vector<LayoutCase> cases = {
        {"columns, interjections and a wrapped last column",
         {row("Usage: prog [options]\n\nOptions:"), row("  -h, --help \tPrint this text."),
          row("  -o, --output=<file> \tWrite the result to <file> instead of the standard "
              "output stream.")},
         60,
         "Usage: prog [options]\n"
         "\n"
         "Options:\n"
         "  -h, --help          Print this text.\n"
         "  -o, --output=<file> Write the result to <file> instead of\n"
         "                      the standard output stream.\n"},
        {"a heading does not widen column 0; line feeds make rows",
         {row("A heading that is much longer than any option name"),
          row(" -a \tfirst\n -bb \tsecond")},
         80,
         "A heading that is much longer than any option name\n"
         " -a  first\n"
         " -bb second\n"},
        {"lines of the last column flow beside the lines of column 0",
         {row(" -x \v -y \tone two three four five six seven\vend")},
         22,
         " -x one two three four\n"
         " -y five six seven\n"
         "    end\n"},
        {"a part too wide for the line is left out of the column widths",
         {row("  --a-very-long-option-name-that-overflows \tText"), row("  -b \tShort text")},
         30,
         "  --a-very-long-option-name-that-overflows \n"
         "     Text\n"
         "  -b Short text\n"},
        {"a row without help text starts a table with its own columns",
         {row(" -a \tx"),
          {2, 0, "q", "quiet", acceptNoArgument, nullptr},
          row(" --longer-name \ty")},
         80,
         " -a x\n"
         " --longer-name y\n"},
        {"a last column too narrow moves to lines of its own",
         {row("  -o, --output=<file> \tWrite the result somewhere else.")},
         40,
         "  -o, --output=<file> \n"
         "          Write the result somewhere\n"
         "          else.\n"},
        {"a word longer than the column is cut",
         {row("> \tabcdefghijkl mn")},
         7,
         "> abcde\n"
         "  fghij\n"
         "  kl mn\n"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usage(c.rows, c.width), c.expected);
    }
}

TEST(OptionUsage, WideAndMultiByteCharacters) {
    // Two CJK characters take four columns, so column 0 is five wide.
    EXPECT_EQ(usage({row("\xE6\xBC\xA2\xE5\xAD\x97 \tx\n ab \ty")}, 80),
              "\xE6\xBC\xA2\xE5\xAD\x97 x\n"
              " ab  y\n");

    // Nine columns hold four wide characters; the fifth would stick out.
    const std::string wide = "\xE6\xBC\xA2\xE5\xAD\x97";
    // The temporary string lives until the end of the full expression, so the pointer stored by
    // row() is valid while usage() runs.
    EXPECT_EQ(usage({row(("> \t" + wide + wide + wide).c_str())}, 11),
              "> " + wide + wide + "\n  " + wide + "\n");

    // Two-byte letters count one column each: ten bytes still fit nine columns.
    const std::string e5 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // Counting bytes would cut the ten-byte word at nine. Counting columns, one word takes 5, but
    // two with a space take 11, so the second wraps.
    EXPECT_EQ(usage({row(("> \t" + e5 + " " + e5).c_str())}, 11), "> " + e5 + "\n  " + e5 + "\n");
}

TEST(OptionUsage, WideCharacterRanges) {
    using option::PrintUsageImplementation;
    // Several values are neighbours across the two lists and pin the ends of a range: 0x115F is
    // wide and 0x1160 narrow, 0x1AFFF is narrow and 0x1B000 wide.
    const unsigned wide[] = {0x1100, 0x115F, 0x2329, 0x2E80, 0x3000, 0xA4C6,  0xAC00, 0xD7FB,
                             0xF900, 0xFE10, 0xFF01, 0xFF60, 0xFFE6, 0x1B000, 0x20000};
    const unsigned narrow[] = {0x41,   0xE9,   0x10FF, 0x1160, 0x232B, 0x303F,
                               0xA4C7, 0xD7FC, 0xFE6C, 0xFF61, 0xFFE7, 0x1AFFF};
    for (unsigned ch : wide) {
        EXPECT_TRUE(PrintUsageImplementation::isWideChar(ch)) << std::hex << ch;
    }
    for (unsigned ch : narrow) {
        EXPECT_FALSE(PrintUsageImplementation::isWideChar(ch)) << std::hex << ch;
    }
    // A four-byte character above U+1B000.
    EXPECT_EQ(PrintUsageImplementation::displayWidth("\xF0\xA0\x80\x80", 4), 2);
    // A stray continuation byte is a character of its own.
    EXPECT_EQ(PrintUsageImplementation::displayWidth("a\x80z", 3), 3);
}

TEST(OptionUsage, LongTextsKeepTheirOrderBeyondTheWaitingRing) {
    // "ab" leaves 3 of 5 columns, room for exactly one word such as "w01", so twenty words must
    // give twenty lines in order.
    std::string text = "ab\t";
    std::string expected;
    for (int i = 1; i <= 20; ++i) {
        const std::string word = (i < 10 ? "w0" : "w") + std::to_string(i);
        text += (i > 1 ? " " : "") + word;
        expected += (i > 1 ? "  " : "ab") + word + "\n";
    }
    EXPECT_EQ(usage({row(text.c_str())}, 5), expected);
}

TEST(OptionUsage, WidthOutOfRangeIsClamped) {
    const std::vector<option::OptionDescriptor> rows = {
        row(" -a \tfirst words of a text that is long enough to need wrapping at eighty "
            "columns of width")};
    EXPECT_EQ(usage(rows, 0), usage(rows, 80));
    EXPECT_EQ(usage(rows, -5), usage(rows, 80));
    EXPECT_EQ(usage(rows, 1000000), usage(rows, 10000));
    // Without this difference the comparisons above would prove nothing, as a short text looks the
    // same at both widths.
    EXPECT_NE(usage(rows, 10000), usage(rows, 80));
}

TEST(OptionUsage, EmptyTableAndWriterInterface) {
    struct Collect : option::PrintUsageImplementation::IStringWriter {
        // The text is taken by its byte count, without relying on a terminating null.
        void write(const char* text, int byteCount) override { all.append(text, byteCount); }
        std::string all;
    } collect;
    const option::OptionDescriptor empty[] = {kEnd};
    option::printUsage(collect, empty);
    EXPECT_EQ(collect.all, "");

    const option::OptionDescriptor table[] = {row("Usage"), row(" -a \tb"), kEnd};
    option::printUsage(collect, table);
    EXPECT_EQ(collect.all, "Usage\n -a b\n");
}

}  // namespace
