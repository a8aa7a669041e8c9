/*
 * Feeds argument vectors to option::Stats and option::Parser and checks which options, arguments
 * and non-options come out. Parsed does this for the table-driven cases: Stats sizes two arrays,
 * Parser fills them, and args() and nonOptions() read the result back. The options array has one
 * slot per index, while buffer holds the occurrences in the order they were read. Stats has to run
 * first, with the same table and modes, because the parser writes into arrays of the sizes it
 * reports.
 */
#include <option/option.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The values double as slots in the options array and, for kTable, as row numbers, so kTable[3] is
// the kSocket row. Reordering either one breaks the tests that rely on this.
enum Index { kUnknown, kHelp, kVerbose, kSocket, kFile, kQuiet };

// Refuses a null argument, as when "--file" ends the vector, and an empty one, as in "--file=".
// The null test must come first because the second test reads through the pointer.
option::ArgCheckResult nonEmptyArgument(const option::Option& o, bool) {
    return o.arg != nullptr && o.arg[0] != '\0' ? option::ArgCheckResult::ok
                                                : option::ArgCheckResult::illegal;
}

// Answering ignore leaves the text untaken, so in "-qv" the v is read as the next flag and not as
// an argument of q.
option::ArgCheckResult ignoreArgument(const option::Option&, bool) {
    return option::ArgCheckResult::ignore;
}

// The row with two empty names is the dummy that collects unknown options. The row of null
// pointers ends the table, since the library gets no row count.
const option::OptionDescriptor kTable[] = {
    {kUnknown, 0, "", "", option::acceptNoArgument, "usage"},
    {kHelp, 0, "h", "help", option::acceptNoArgument, "help"},
    {kVerbose, 0, "v", "verbose", option::acceptNoArgument, "verbose"},
    {kSocket, 0, "s", "socket", option::acceptAnyArgument, "socket"},
    {kFile, 0, "f", "file", nonEmptyArgument, "file"},
    {kQuiet, 0, "q", "quiet", ignoreArgument, "quiet"},
    {0, 0, nullptr, nullptr, nullptr, nullptr},
};

const option::OptionDescriptor kNoDummy[] = {
    {kHelp, 0, "h", "help", option::acceptNoArgument, "help"},
    {kVerbose, 0, "v", "verbose", option::acceptNoArgument, "verbose"},
    {kSocket, 0, "s", "socket", option::acceptAnyArgument, "socket"},
    {0, 0, nullptr, nullptr, nullptr, nullptr},
};

const option::OptionDescriptor kSimilar[] = {
    {kUnknown, 0, "", "", option::acceptNoArgument, "usage"},
    {kHelp, 0, "h", "help", option::acceptNoArgument, "help"},
    {kVerbose, 0, "v", "verbose", option::acceptNoArgument, "verbose"},
    {kFile, 0, "V", "version", option::acceptNoArgument, "version"},
    {0, 0, nullptr, nullptr, nullptr, nullptr},
};

// Counts and parses one argument vector the way the programs do. The
// argument texts live as long as the object, as the parser requires.
class Parsed {
public:
    Parsed(const option::OptionDescriptor* table, std::vector<std::string> arguments,
           bool gnu = false, int minAbbreviation = 0, bool singleMinus = false,
           int bufferLimit = -1)
        : texts_(std::move(arguments)) {
        // The pointers are taken from texts_ after the move, not from the emptied parameter.
        // Nothing may change texts_ afterwards, or the entries in argv would dangle.
        for (const std::string& t : texts_) {
            argv.push_back(t.c_str());
        }
        argv.push_back(nullptr);
        const int argc = static_cast<int>(texts_.size());
        // The count depends on the modes: in {"-h", "a", "-v"} the -v is an option only with gnu
        // set. Stats is not told bufferLimit, so the buffer also has room for options that a limit
        // later drops.
        stats = option::Stats(gnu, table, argc, argv.data(), minAbbreviation, singleMinus);
        options.reset(new option::Option[stats.resultSize]);
        buffer.reset(new option::Option[stats.bufferSize]);
        // The parser gets raw pointers, which is why the arrays and argv are members that live
        // beside it. GNU mode also reorders argv in place.
        parser = option::Parser(gnu, table, argc, argv.data(), options.get(), buffer.get(),
                                minAbbreviation, singleMinus, bufferLimit);
    }

    // Arguments of every occurrence of an index, "<null>" for none.
    std::vector<std::string> args(int index) const {
        std::vector<std::string> result;
        // The slot of an absent option exists but is not present, which yields an empty list.
        // Otherwise the walk ends when next() returns null after the last occurrence.
        for (const option::Option* o = &options[index]; o != nullptr && o->present();
             o = o->next()) {
            result.push_back(o->arg != nullptr ? o->arg : "<null>");
        }
        return result;
    }

    std::vector<std::string> nonOptions() const {
        std::vector<std::string> result;
        for (int i = 0; i < parser.nonOptionsCount(); ++i) {
            result.push_back(parser.nonOption(i));
        }
        return result;
    }

    std::vector<const char*> argv;
    option::Stats stats;
    std::unique_ptr<option::Option[]> options;
    std::unique_ptr<option::Option[]> buffer;
    option::Parser parser;

private:
    std::vector<std::string> texts_;
};

using Strings = std::vector<std::string>;

struct ParseCase {
    const char* what;
    Strings arguments;
    bool failed;
    std::map<int, Strings> found;  // indexes not listed must be absent
    Strings nonOptions;
};

TEST(OptionParser, FilesOptionsAndTheirArguments) {
    // In "-vhsfoo" the flags v and h take nothing and s takes the remaining "foo"; in "-svh" s
    // comes first and takes "vh", so neither flag is seen. With {"-v", "--file"} the -v is filed
    // before the illegal argument stops the parse, so it is still found.
    const std::vector<ParseCase> cases = {
        {"long option with = and empty value", {"--socket=", "x"}, false, {{kSocket, {""}}}, {"x"}},
        {"long option takes the next argument",
         {"--socket", "tcp:1"},
         false,
         {{kSocket, {"tcp:1"}}},
         {}},
        {"a next argument that looks like an option is taken",
         {"--socket", "--help"},
         false,
         {{kSocket, {"--help"}}},
         {}},
        {"short option argument from the cluster", {"-sX"}, false, {{kSocket, {"X"}}}, {}},
        {"short option as last argument has none", {"-s"}, false, {{kSocket, {"<null>"}}}, {}},
        {"cluster of flags then an argument",
         {"-vhsfoo", "rest"},
         false,
         {{kVerbose, {"<null>"}}, {kHelp, {"<null>"}}, {kSocket, {"foo"}}},
         {"rest"}},
        {"argument ends the cluster", {"-svh"}, false, {{kSocket, {"vh"}}}, {}},
        {"flag then unknown character",
         {"-hx"},
         false,
         {{kHelp, {"<null>"}}, {kUnknown, {"<null>"}}},
         {}},
        {"unknown long option, its value is dropped",
         {"--nosuch=3", "a"},
         false,
         {{kUnknown, {"<null>"}}},
         {"a"}},
        {"value after = of a flag is dropped", {"--help=yes"}, false, {{kHelp, {"<null>"}}}, {}},
        {"ignored argument continues the cluster",
         {"-qv", "x"},
         false,
         {{kQuiet, {"<null>"}}, {kVerbose, {"<null>"}}},
         {"x"}},
        {"repeated option keeps command-line order",
         {"--file", "a", "-f", "b", "-fc", "--file=d"},
         false,
         {{kFile, {"a", "b", "c", "d"}}},
         {}},
        {"lone minus is a non-option", {"-", "-h"}, false, {}, {"-", "-h"}},
        {"double minus ends the options",
         {"-v", "--", "-h", "x"},
         false,
         {{kVerbose, {"<null>"}}},
         {"-h", "x"}},
        {"double minus alone is no non-option", {"-h", "--"}, false, {{kHelp, {"<null>"}}}, {}},
        {"first non-option ends the options", {"x", "-h"}, false, {}, {"x", "-h"}},
        {"illegal argument fails the parse", {"-v", "--file"}, true, {{kVerbose, {"<null>"}}}, {}},
        {"empty attached argument is illegal", {"--file=", "x"}, true, {}, {}},
        {"no arguments", {}, false, {}, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p(kTable, c.arguments);
        EXPECT_EQ(p.parser.failed(), c.failed);
        // Goes through unlisted indexes too, so an option filed under the wrong one also fails the
        // case.
        for (int index = kUnknown; index <= kQuiet; ++index) {
            auto it = c.found.find(index);
            EXPECT_EQ(p.args(index), it == c.found.end() ? Strings{} : it->second)
                << "index " << index;
        }
        // After a failed parse nothing is claimed about the non-options, and such cases leave that
        // list empty.
        if (!c.failed) {
            EXPECT_EQ(p.nonOptions(), c.nonOptions);
        }
    }
}

TEST(OptionParser, RingHoldsEveryOccurrenceAndSlotTheFirst) {
    Parsed p(kTable, {"-v", "-s1", "--verbose", "-s", "2", "-v", "x"});
    EXPECT_EQ(p.stats.resultSize, 7u);  // largest index 5, plus 2
    EXPECT_EQ(p.stats.bufferSize, 6u);  // five options, plus 1
    EXPECT_EQ(p.parser.optionsCount(), 5);

    const option::Option& verbose = p.options[kVerbose];
    EXPECT_EQ(verbose.count(), 3);
    EXPECT_TRUE(verbose.isFirst());
    // A short option's name points at the letter itself, without the minus. A long name keeps its
    // minus signs, so "--verbose" has length 2 + 7 = 9.
    EXPECT_STREQ(verbose.name, "v");
    EXPECT_EQ(verbose.nameLength, 1);
    ASSERT_NE(verbose.next(), nullptr);
    EXPECT_STREQ(verbose.next()->name, "--verbose");
    EXPECT_EQ(verbose.next()->nameLength, 9);
    // With three occurrences, the middle one follows the first and precedes the last. next()
    // returns null at the end instead of going round, while first() leads back to the slot in
    // options.
    EXPECT_EQ(verbose.last()->prev(), verbose.next());
    EXPECT_EQ(verbose.last()->next(), nullptr);
    EXPECT_EQ(verbose.last()->first(), &verbose);

    // The buffer keeps every option in command-line order.
    const int expected[] = {kVerbose, kSocket, kVerbose, kSocket, kVerbose};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.buffer[i].index(), expected[i]) << i;
    }
    EXPECT_FALSE(p.buffer[5].present());
    EXPECT_FALSE(p.options[kHelp].present());
    EXPECT_EQ(p.options[kHelp].count(), 0);
}

TEST(OptionParser, CopyRecomputesNameLengthAndStartsOwnRing) {
    const char* argument = "--socket=unix:/tmp/s";
    // "--socket=" is 2 + 6 + 1 = 9 characters, so argument + 9 is the value. The name length stops
    // before the equals sign, at 8.
    option::Option original(&kTable[3], argument, argument + 9);
    option::Option other(&kTable[3], "s", nullptr);
    original.append(&other);
    ASSERT_EQ(original.count(), 2);

    // The copy has no neighbours, so it counts 1 while the ring of original keeps its two members.
    option::Option copy = original;
    EXPECT_EQ(copy.nameLength, 8);
    EXPECT_STREQ(copy.arg, "unix:/tmp/s");
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(original.count(), 2);
}

TEST(OptionParser, GnuModeMovesNonOptionsBehindTheOptions) {
    // "val" moves forward together with its -s. The -v behind "--" stays a non-option although the
    // table knows it.
    Parsed p(kTable, {"a", "-h", "b", "-s", "val", "c", "--", "-v"}, true);
    EXPECT_FALSE(p.parser.failed());
    EXPECT_EQ(p.args(kHelp), Strings{"<null>"});
    EXPECT_EQ(p.args(kSocket), Strings{"val"});
    EXPECT_EQ(p.args(kVerbose), Strings{});
    EXPECT_EQ(p.nonOptions(), (Strings{"a", "b", "c", "-v"}));
    // end() - 1 leaves out the closing null pointer, from which no std::string may be built.
    const Strings reordered(p.argv.begin(), p.argv.end() - 1);
    EXPECT_EQ(reordered, (Strings{"-h", "-s", "val", "--", "a", "b", "c", "-v"}));
}

TEST(OptionParser, NonGnuModeLeavesTheVectorAlone) {
    Parsed p(kTable, {"-h", "a", "-v"});
    EXPECT_EQ(p.nonOptions(), (Strings{"a", "-v"}));
    EXPECT_EQ(p.args(kVerbose), Strings{});
    const Strings order(p.argv.begin(), p.argv.end() - 1);
    EXPECT_EQ(order, (Strings{"-h", "a", "-v"}));
}

TEST(OptionParser, UnknownOptionsVanishWithoutDummyRow) {
    // "-x", "--nosuch" and the y of "-hy" are skipped without failing the parse or ending the
    // options, so h is the one option counted.
    Parsed p(kNoDummy, {"-x", "--nosuch", "-hy", "z"});
    EXPECT_FALSE(p.parser.failed());
    EXPECT_EQ(p.parser.optionsCount(), 1);
    EXPECT_EQ(p.args(kHelp), Strings{"<null>"});
    EXPECT_EQ(p.nonOptions(), Strings{"z"});
    EXPECT_EQ(p.stats.resultSize, 5u);
}

TEST(OptionParser, AbbreviatedLongNames) {
    struct Case {
        const char* argument;
        int minLength;
        int expectedIndex;  // kUnknown: filed under the dummy row
    };
    // The minimum applies to the name without minus signs and value: "verb" in "--verb=x" has 4
    // letters and meets 4, while "h" misses 2. "help" is below 5 but passes as the complete name.
    const Case cases[] = {
        {"--verb", 0, kUnknown},  // abbreviations off
        {"--verb", 2, kVerbose}, {"--verb=x", 4, kVerbose},
        {"--h", 2, kUnknown},    // shorter than the minimum
        {"--help", 5, kHelp},    // whole name is always fine
        {"--ver", 2, kUnknown},  // verbose or version
        {"--vers", 2, kFile},    // only version
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Parsed p(kSimilar, {c.argument}, false, c.minLength);
        ASSERT_EQ(p.parser.optionsCount(), 1);
        EXPECT_EQ(p.buffer[0].index(), c.expectedIndex);
    }
}

TEST(OptionParser, SingleMinusLongNames) {
    Parsed longName(kTable, {"-socket=a", "-help"}, false, 0, true);
    EXPECT_EQ(longName.args(kSocket), Strings{"a"});
    EXPECT_STREQ(longName.options[kSocket].name, "-socket=a");
    EXPECT_EQ(longName.options[kSocket].nameLength, 7);
    EXPECT_EQ(longName.args(kHelp), Strings{"<null>"});

    // "hv" matches no long name, so the argument falls back to a cluster of short options even
    // with singleMinus set.
    Parsed cluster(kTable, {"-hv"}, false, 0, true);
    EXPECT_EQ(cluster.args(kHelp), Strings{"<null>"});
    EXPECT_EQ(cluster.args(kVerbose), Strings{"<null>"});

    Parsed off(kTable, {"-help"});  // h, e, l, p as short options
    EXPECT_EQ(off.args(kHelp), Strings{"<null>"});
    EXPECT_EQ(off.args(kUnknown), (Strings{"<null>", "<null>", "<null>"}));
}

TEST(OptionParser, UnknownCountAndNullVector) {
    const char* args[] = {"-v", "-s", "x", "file", nullptr};
    // A count of -1 means reading up to the null element. "x" belongs to -s, so two options plus 1
    // make 3.
    option::Stats stats(false, kTable, -1, args);
    EXPECT_EQ(stats.bufferSize, 3u);
    option::Option options[7];
    option::Option buffer[3];
    option::Parser p(false, kTable, -1, args, options, buffer);
    EXPECT_EQ(p.optionsCount(), 2);
    ASSERT_EQ(p.nonOptionsCount(), 1);
    EXPECT_STREQ(p.nonOption(0), "file");

    // A count larger than the vector stops at its null element.
    option::Option options2[7];
    option::Option buffer2[3];
    option::Parser q(true, kTable, 9, args, options2, buffer2);
    EXPECT_EQ(q.optionsCount(), 2);
    EXPECT_EQ(q.nonOptionsCount(), 1);

    option::Stats none(false, kTable, 3, static_cast<const char**>(nullptr));
    EXPECT_EQ(none.bufferSize, 1u);
    option::Option options3[7];
    option::Option buffer3[1];
    option::Parser r(false, kTable, 3, static_cast<const char**>(nullptr), options3, buffer3);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.optionsCount(), 0);
    EXPECT_EQ(r.nonOptionsCount(), 0);
}

TEST(OptionParser, BufferLimitDropsOptionsSilently) {
    // -v and -h use up the limit of 2. The second -v is not filed, yet parsing goes on and finds
    // "x".
    Parsed p(kTable, {"-v", "-h", "-v", "x"}, false, 0, false, 2);
    EXPECT_FALSE(p.parser.failed());
    EXPECT_EQ(p.parser.optionsCount(), 2);
    EXPECT_EQ(p.args(kVerbose), Strings{"<null>"});
    EXPECT_EQ(p.args(kHelp), Strings{"<null>"});
    EXPECT_EQ(p.nonOptions(), Strings{"x"});
}

TEST(OptionParser, SecondParseAppendsToTheSameTables) {
    const char* first[] = {"-v", "a"};
    const char* second[] = {"--verbose", "-h"};
    option::Stats stats(false, kTable, 2, first);
    // add() accumulates: one option from the first vector and two from the second, plus 1, make 4.
    stats.add(false, kTable, 2, second);
    EXPECT_EQ(stats.bufferSize, 4u);
    std::vector<option::Option> options(stats.resultSize);
    std::vector<option::Option> buffer(stats.bufferSize);
    option::Parser p(false, kTable, 2, first, options.data(), buffer.data());
    // The arrays must stay in place between the two calls, because this parse links its --verbose
    // to the -v filed by the first.
    p.parse(false, kTable, 2, second, options.data(), buffer.data());
    EXPECT_EQ(p.optionsCount(), 3);
    EXPECT_EQ(options[kVerbose].count(), 2);
    EXPECT_TRUE(options[kHelp].present());
    ASSERT_EQ(p.nonOptionsCount(), 1);  // the second vector had none
    EXPECT_STREQ(p.nonOption(0), "a");
}

// An action that refuses the second option.
class RefuseSecond : public option::Parser::Action {
public:
    bool perform(option::Option&) override { return ++seen < 2; }
    bool finished(int, const char**) override {
        finishedCalled = true;
        return true;
    }
    int seen = 0;
    bool finishedCalled = false;
};

TEST(OptionParser, ActionCanStopTheParse) {
    const char* args[] = {"-vh", "-s", "x"};
    RefuseSecond action;
    // The refusal hits h, the second letter of "-vh", so "-s" never reaches perform() and
    // finished() is not called.
    EXPECT_FALSE(option::Parser::parseArguments(false, kTable, 3, args, action, false, false, 0));
    EXPECT_EQ(action.seen, 2);
    EXPECT_FALSE(action.finishedCalled);
}

}  // namespace
