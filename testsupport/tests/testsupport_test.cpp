// The shared test support checks itself where a fault would let other tests
// pass wrongly or leave things behind.
#include <testsupport/file_reads.h>
#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/refusing_port.h>
#include <testsupport/scoped_env.h>
#include <testsupport/scoped_home.h>
#include <testsupport/sentinel.h>
#include <testsupport/standin.h>
#include <testsupport/standin_process.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <brindlex/brindlex.h>
#include <brindlex/socket_error.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::parseJson;

// Checks both the verdict and its wording, since the text is what a failing test shows.
TEST(JsonDifference, NamesTheFirstDifferingPath) {
    struct Case {
        const char* actual;
        const char* expected;
        const char* difference;
    };
    // An empty difference means equal, so the first two rows show that 2.0 equals 2 and that key
    // order does not matter. The others name a path: "$.a[2].b" is key b in the third element of
    // a, and a key with a space is put in brackets. Arrays of unequal length are reported by their
    // sizes. In the last row, 18446744073709551615 has the same 64 bits as -1, so a comparison
    // that converted signed to unsigned would wrongly find them equal.
    const Case cases[] = {
        {R"({"a": [1, 2.0, {"b": "x"}]})", R"({"a": [1.0, 2, {"b": "x"}]})", ""},
        {R"({"b": 1, "a": 2})", R"({"a": 2, "b": 1})", ""},
        {R"({"a": [1, 2, {"b": "x"}]})", R"({"a": [1, 2, {"b": "y"}]})",
         R"($.a[2].b: actual "x", expected "y")"},
        {R"({"a": 1})", R"({"a": 1, "c d": null})", R"($["c d"]: missing in actual)"},
        {R"({"a": 1, "z": 2})", R"({"a": 1})", "$.z: not expected, actual 2"},
        {"[1, 2]", "[1, 2, 3]", "$: actual has 2 elements, expected 3"},
        {"1", "true", "$: actual 1, expected true"},
        {"1", R"("1")", R"($: actual 1, expected "1")"},
        {"null", "{}", "$: actual null, expected {}"},
        {"2.5", "2", "$: actual 2.5, expected 2"},
        {"-1", "18446744073709551615", "$: actual -1, expected 18446744073709551615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testsupport::jsonDifference(parseJson(c.actual), parseJson(c.expected)),
                  c.difference)
            << c.actual << " vs " << c.expected;
    }
}

TEST(JsonDifference, TheAssertionShowsBothValuesAndThePath) {
    // The macro swallows the expected failure and fails the test itself if there is none or if its
    // text lacks the given words.
    EXPECT_NONFATAL_FAILURE(EXPECT_JSON_EQ(parseJson(R"({"a": [1]})"), parseJson(R"({"a": [2]})")),
                            "JSON differs at $.a[0]: actual 1, expected 2");
    EXPECT_THROW(parseJson("{\"a\": "), std::runtime_error);
}

TEST(DeeplyNested, NestsArraysClosedOrOpenOnly) {
    EXPECT_EQ(testsupport::deeplyNested(3), "[[[]]]");
    EXPECT_EQ(testsupport::deeplyNested(3, testsupport::Brackets::OpenOnly), "[[[");
    const Json::Value deep = parseJson(testsupport::deeplyNested(50));
    // 50 opening and 50 closing brackets make 100 characters, so compact output adds no spaces.
    EXPECT_EQ(testsupport::compactJson(deep).size(), 100u);
}

TEST(LogCapture, CollectsWholeEntriesOfEveryThreadAndRestoresTheLog) {
    const brindlex::Log* before = brindlex::Log::globalLog();
    // A threshold that would drop SPAM entries shows that the capture lowers it, and gives the end
    // of the test a distinct value to find restored.
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::ERROR);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(brindlex::Log::globalLogThreshold(), brindlex::Log::SPAM);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([t] {
                for (int i = 0; i < 200; ++i) {
                    BRINDLEX_LOG_SPAM << "thread " << t << " entry " << i << std::endl;
                }
            });
        }
        for (std::thread& writer : writers) writer.join();
        const std::vector<testsupport::LogEntry> entries = log.entries();
        // 4 threads with 200 entries each.
        ASSERT_EQ(entries.size(), 800u);
        // next[t] is the number expected next from thread t. Threads may interleave freely, but a
        // lost, torn or reordered entry breaks the count. The digit is at index 7, right after
        // "thread ", which works because the thread numbers have one digit.
        std::vector<int> next(4, 0);
        for (const testsupport::LogEntry& entry : entries) {
            // Each entry whole, and each thread's in its own order.
            const int t = entry.message[7] - '0';
            EXPECT_EQ(entry.message,
                      "thread " + std::to_string(t) + " entry " + std::to_string(next[t]++));
            EXPECT_EQ(entry.severity, brindlex::Log::SPAM);
            EXPECT_TRUE(entry.lineEnded);
        }

        // Drops the 800 entries, so the exact comparison below sees just what follows.
        log.clear();
        {
            // The inner capture takes over the log until its block ends, after which entries must
            // reach the outer one again.
            testsupport::LogCapture inner;
            BRINDLEX_LOG_ERROR << "inner" << std::endl;
            EXPECT_EQ(inner.messages(), std::vector<std::string>{"inner"});
        }
        BRINDLEX_LOG_INFO << "outer";  // not ended: still seen
        EXPECT_EQ(log.messages(), std::vector<std::string>{"outer"});
        EXPECT_FALSE(log.entries()[0].lineEnded);
        EXPECT_TRUE(log.hasMessageStartingWith("out"));
        EXPECT_FALSE(log.contains("inner"));

        // The entry may come before or after waitFor starts, and both must succeed. The thread is
        // joined before log goes out of scope.
        std::thread late([] { BRINDLEX_LOG_INFO << "from afar" << std::endl; });
        EXPECT_TRUE(log.waitFor("from afar"));
        late.join();
    }
    EXPECT_EQ(brindlex::Log::globalLog(), before);
    EXPECT_EQ(brindlex::Log::globalLogThreshold(), brindlex::Log::ERROR);
    // The threshold is shared by the whole process, so it must not stay at ERROR for the tests
    // that follow.
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::INFO);
}

// The folder holds three cases that a simple removal could get wrong: nested folders, a link
// leading outside and a folder without any rights.
TEST(TempDir, IsRemovedWithItsContentsButNothingALinkPointsAt) {
    const testsupport::TempDir outside("outside");
    const std::string kept = outside.write("kept.txt", "keep me");
    std::string path;
    {
        const testsupport::TempDir dir;
        path = dir.path();
        dir.write("a/b/c.txt", "deep");
        fs::create_symlink(outside.path(), dir.filePath("a/link"));
        fs::create_directory(dir.filePath("locked"));
        // The file has to be written before the rights are taken away.
        dir.write("locked/x", "x");
        ::chmod(dir.filePath("locked").c_str(), 0);
        // Lists the top level alone, in sorted order, so neither the link nor the nested files
        // appear.
        EXPECT_EQ(dir.fileNames(), (std::vector<std::string>{"a", "locked"}));
        EXPECT_EQ(testsupport::readFile(dir.filePath("a/b/c.txt")), "deep");
    }
    EXPECT_FALSE(fs::exists(path));
    // Had the removal followed the link, this file would be gone.
    EXPECT_EQ(testsupport::readFile(kept), "keep me");
    EXPECT_THROW(testsupport::readFile(path + "/a/b/c.txt"), std::runtime_error);
}

// One variable is set beforehand and another is unset, so both ways of restoring are covered.
TEST(ScopedHome, SetsTheFoldersAndPutsTheOldValuesBack) {
    ::setenv("XDG_CONFIG_HOME", "/previous/config", 1);
    ::unsetenv("XDG_STATE_HOME");
    // getenv returns null for an unset variable, which must not be used to build a string. The
    // value is copied because the scope below changes HOME.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string path;
    {
        const testsupport::ScopedHome scoped;
        path = scoped.path();
        EXPECT_EQ(std::getenv("HOME"), path);
        EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), path + "/.config");
        EXPECT_EQ(std::getenv("XDG_DATA_HOME"), path + "/.local/share");
        EXPECT_EQ(std::getenv("XDG_CACHE_HOME"), path + "/.cache");
        EXPECT_EQ(std::getenv("XDG_STATE_HOME"), path + "/.local/state");
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), path + "/runtime");
        for (const char* folder : {".config", ".local/share", ".cache", ".local/state"}) {
            EXPECT_TRUE(fs::is_directory(path + "/" + folder)) << folder;
        }
        struct stat info {};
        ASSERT_EQ(::stat((path + "/runtime").c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions, here full rights for the
        // owner and none for others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), "/previous/config");
    // A variable that was unset must be unset again, not left empty.
    EXPECT_EQ(std::getenv("XDG_STATE_HOME"), nullptr);
    EXPECT_EQ(std::getenv("HOME") ? std::getenv("HOME") : "", home);
    ::unsetenv("XDG_CONFIG_HOME");
}

// Variable A changes three times, and the value to come back is "first", not the "second" that was
// current before a later change.
TEST(ScopedEnv, PutsTheFirstValueOfEachVariableBack) {
    ::setenv("SUITE_SCOPED_A", "first", 1);
    ::unsetenv("SUITE_SCOPED_B");
    {
        testsupport::ScopedEnv env;
        env.set("SUITE_SCOPED_A", "second");
        env.unset("SUITE_SCOPED_A");
        env.set("SUITE_SCOPED_A", "third");
        env.set("SUITE_SCOPED_B", "new");
        EXPECT_STREQ(std::getenv("SUITE_SCOPED_A"), "third");
        EXPECT_STREQ(std::getenv("SUITE_SCOPED_B"), "new");
    }
    EXPECT_STREQ(std::getenv("SUITE_SCOPED_A"), "first");
    // B did not exist before the scope, so restoring it means removing it.
    EXPECT_EQ(std::getenv("SUITE_SCOPED_B"), nullptr);
    ::unsetenv("SUITE_SCOPED_A");
}

TEST(Standin, ServesOnAnAddressOfItsOwnAndStartsAgainThere) {
    brindlex::Brindlex::initialize();
    // The same steps run for both transports, since they differ in how the address comes about.
    for (auto transport :
         {testsupport::Standin::Transport::Tcp, testsupport::Standin::Transport::Local}) {
        testsupport::Standin standin(transport);
        const std::string address = standin.address();
        if (transport == testsupport::Standin::Transport::Tcp) {
            EXPECT_EQ(address, "tcp:127.0.0.1:" + std::to_string(standin.port()));
            // Port 0 was merely the request, so a real number must have replaced it.
            EXPECT_NE(standin.port(), 0);
        } else {
            // Searching backwards from position 0 can match at the start alone, so this tests for
            // a prefix, and the slash shows that the path is absolute.
            EXPECT_EQ(address.rfind("unix:/", 0), 0u) << address;
        }
        EXPECT_EQ(standin.clientAddress()->toString(), address);
        {
            // The block ends this client before the server stops, so the stop below is tested
            // without a connection from it.
            brindlex::Brindlex client;
            client.connectToDaemon(*standin.clientAddress());
            EXPECT_TRUE(client.isConnected());
            // The sentinel is answered and left out of the request log.
            standin->clearRequests();
            EXPECT_TRUE(testsupport::sentinelRoundTrip(client.jsonRpc()));
            EXPECT_TRUE(standin->requests().empty());
        }
        standin.stop();
        // The address must stop answering, or the restart below would prove nothing.
        EXPECT_THROW(brindlex::Brindlex().connectToDaemon(*standin.clientAddress()),
                     brindlex::SocketError);
        standin.start();
        // A new client reaches the restarted server through the address stored at the beginning.
        brindlex::Brindlex again;
        again.connectToDaemon(*standin.clientAddress());
        EXPECT_TRUE(again.isConnected());
    }
}

TEST(StandinProcess, ReportsItsPortAndStopsOnRequest) {
    // The options are added after the socket arguments that the constructor supplies.
    testsupport::StandinProcess process({"--answer", R"(getjobs={"result": []})"});
    EXPECT_EQ(process.address(), "tcp:127.0.0.1:" + std::to_string(process.port()));
    brindlex::Brindlex client;
    client.connectToDaemon(*process.clientAddress());
    EXPECT_TRUE(client.isConnected());
    // 0 means that the child handled SIGTERM and exited by itself, because death by a signal would
    // give -1.
    EXPECT_EQ(process.stop(), 0);
    // The client may notice the closed connection a little later, so its state is polled, not
    // checked once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !client.isConnected(); }));
    // A child that ends without announcing an address makes the constructor throw.
    EXPECT_THROW(testsupport::StandinProcess({"--no-such-option"}), std::runtime_error);
}

TEST(RefusingPort, RefusesEveryConnection) {
    // Has to live through the connection attempt, because its destructor gives the port back to
    // the system.
    const testsupport::RefusingPort refusing;
    EXPECT_NE(refusing.port(), 0);
    brindlex::Brindlex client;
    EXPECT_THROW(client.connectToDaemon(
                     *brindlex::Address::parse("tcp:127.0.0.1:" + std::to_string(refusing.port()))),
                 brindlex::SocketError);
}

// A test that a big file is not read compares with amounts far beyond what
// reading its head costs: the counter must see a whole read, and the
// sparse file must have its size and head.
TEST(FileReads, SeeAWholeFileReadButNotItsHead) {
    // Without a count of reads, the comparisons below would have no meaning.
    if (!testsupport::FileReads::available()) GTEST_SKIP() << "the system counts no reads";
    testsupport::TempDir dir;
    // 64 shifted left by 20 bits is 67108864 bytes, or 64 MiB.
    constexpr uint64_t kSize = uint64_t{64} << 20;
    const std::string path = testsupport::writeSparseFile(dir.filePath("big"), "head", kSize);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(uint64_t(info.st_size), kSize);
    const testsupport::FileReads reads;
    const std::string whole = testsupport::readFile(path);
    EXPECT_GE(reads.bytesSince(), kSize);
    // The fifth byte must be the zero that follows the head. The explicit length of 5 is needed
    // because a string built from the literal alone would stop before it.
    EXPECT_EQ(whole.substr(0, 5), std::string("head\0", 5));

    // A fresh counter, because the first one already includes the read of the whole file.
    const testsupport::FileReads headOnly;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char head[200];
    EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
    std::fclose(file);
    // stdio may fetch more than the 200 bytes asked for, so the limit is a generous 4 MiB, still
    // far below the 64 MiB of a whole read.
    EXPECT_LT(headOnly.bytesSince(), uint64_t{4} << 20);
}

TEST(WaitUntil, GivesUpAfterTheTimeOut) {
    int checks = 0;
    // checks counts up from 0, so the condition cannot hold and the wait has to end by its time
    // limit.
    EXPECT_FALSE(
        testsupport::waitUntil([&] { return ++checks < 0; }, std::chrono::milliseconds(20)));
    // More than one check shows that the condition was asked again after the first attempt.
    EXPECT_GT(checks, 1);
    // The count goes on from above, so this holds at once if it has already reached 5, or else
    // after a few more checks.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ++checks > 5; }));
}

}  // namespace
