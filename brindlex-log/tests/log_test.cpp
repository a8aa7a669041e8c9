/*
 * Checks the log library through its public interface, mostly by writing entries to a temporary
 * file and reading the lines back. The tests cover the entry layout, the threshold, the hand-over
 * between logs, refused input and concurrent writers. The global log is a plain pointer that the
 * tests aim at local logs, so a static log is parked there before a disk log goes away. A one-line
 * message takes five lines in the file, and the line counts and offsets below rest on that.
 */
#include <gtest/gtest.h>

#include <brindlex/in_memory_log.h>
#include <brindlex/log.h>
#include <brindlex/on_disk_log.h>

#include <testsupport/temp_dir.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ctime_text.h"

namespace {

using brindlex::Log;

// getline drops the line ends, and a closing line end adds no extra element. A file that cannot be
// opened gives an empty vector.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

using testsupport::readFile;

// The time of 0 does not show up in the file, because the disk log writes the current time
// instead.
Log::Metadata meta(Log::Severity severity, const char* function = "void f()", unsigned line = 1) {
    return Log::Metadata(severity, "src/file.cpp", function, line, 0);
}

// The day may start with a blank, as in "Jun  3". The question-mark placeholder for a failed
// conversion does not match.
const std::regex kTimeLine(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] \d\d:\d\d:\d\d \d{4})");

// Each test gets its own temporary file and leaves the global log and the
// threshold as the library set them up: a memory log and info.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::writeFile(path_, "");
        Log::setGlobalLogThreshold(Log::INFO);
    }

    void TearDown() override {
        // A test may end with its own local log still installed, as NullLogIsRefusedAndReported
        // does, and that log is gone by now. NO_FLUSH keeps setGlobalLog from calling into it.
        Log::setGlobalLog(parkingLog(), Log::NO_FLUSH);
        Log::setGlobalLogThreshold(Log::INFO);
    }

    // Static, so it outlives every test body and can stay installed between tests.
    static Log* parkingLog() {
        static brindlex::InMemoryLog log;
        return &log;
    }

    testsupport::TempDir dir_{"brindlex-log"};
    std::string path_ = dir_.filePath("test.log");
};

TEST_F(LogTest, EntryLayoutOnDisk) {
    {
        std::unique_ptr<Log> log(brindlex::createOnDiskLog(path_));
        log->append(Log::Metadata(Log::INFO, "F", "G", 45, 0)) << "M" << std::endl;
    }
    const std::vector<std::string> lines = readLines(path_);
    // Blank line, position with severity, function, time and message.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "F:45: info");
    EXPECT_EQ(lines[2], "G");
    EXPECT_TRUE(std::regex_match(lines[3], kTimeLine)) << lines[3];
    EXPECT_EQ(lines[4], "M");
}

TEST_F(LogTest, ThresholdDropsMoreDetailedEntries) {
    struct Case {
        Log::Severity threshold;
        Log::Severity entry;
        bool written;
    };
    // An entry is written when its value is at most the threshold: with INFO (1) in force, SPAM
    // (2) is dropped.
    const Case cases[] = {
        {Log::ERROR, Log::ERROR, true}, {Log::ERROR, Log::INFO, false},
        {Log::ERROR, Log::SPAM, false}, {Log::INFO, Log::INFO, true},
        {Log::INFO, Log::SPAM, false},  {Log::SPAM, Log::ERROR, true},
        {Log::SPAM, Log::INFO, true},   {Log::SPAM, Log::SPAM, true},
    };
    for (const Case& c : cases) {
        Log::setGlobalLogThreshold(c.threshold);
        {
            // Opening the log again empties the file, so what is found there belongs to the
            // current case.
            std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
            brindlex::InMemoryLog memory;
            std::ostream& out = disk->append(meta(c.entry));
            out << "message" << std::endl;
            // A dropped entry gets the stream without a buffer, which is in an error state from
            // the start.
            EXPECT_EQ(out.good(), c.written);
            memory.append(meta(c.entry)) << "message" << std::endl;
            EXPECT_EQ(memory.size(), c.written ? 1u : 0u);
        }
        EXPECT_EQ(readFile(path_).empty(), !c.written)
            << "threshold " << c.threshold << " entry " << c.entry;
    }
}

TEST_F(LogTest, MacroSkipsFormattingAboveThreshold) {
    std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
    Log::setGlobalLog(disk.get(), Log::NO_FLUSH);
    int evaluated = 0;
    auto count = [&evaluated] { return ++evaluated; };
    // The macro places the whole output expression in its else branch, so count() is not called
    // here and the next line prints 1.
    BRINDLEX_LOG_SPAM << "never " << count() << std::endl;
    BRINDLEX_LOG_INFO << "counted " << count() << std::endl;
    EXPECT_EQ(evaluated, 1);
    // The parking log goes in before the disk log is destroyed, so the global pointer does not
    // refer to a deleted object.
    Log::setGlobalLog(parkingLog(), Log::NO_FLUSH);
    disk.reset();

    const std::vector<std::string> lines = readLines(path_);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[1].find("log_test.cpp:"), std::string::npos);
    EXPECT_NE(lines[1].find(": info"), std::string::npos);
    // The test's name is part of the class name gtest generates, which shows up in the function
    // signature.
    EXPECT_NE(lines[2].find("MacroSkipsFormattingAboveThreshold"), std::string::npos);
    EXPECT_EQ(lines[4], "counted 1");
}

TEST_F(LogTest, HandOverReplaysKeptEntriesInOrder) {
    for (Log::Flush flush : {Log::FLUSH, Log::NO_FLUSH}) {
        brindlex::InMemoryLog memory;
        Log::setGlobalLog(&memory, Log::NO_FLUSH);
        BRINDLEX_LOG_INFO << "first" << std::endl;
        // Two flushes but one entry: the second adds "more" to the text already kept, which is why
        // the size below is 2 and both words share a header.
        BRINDLEX_LOG_ERROR << "second" << std::endl << "more" << std::endl;
        {
            std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
            Log::setGlobalLog(disk.get(), flush);
            BRINDLEX_LOG_INFO << "third" << std::endl;
            Log::setGlobalLog(parkingLog(), Log::NO_FLUSH);
        }
        EXPECT_EQ(memory.size(), 2u) << "the memory log keeps its entries";

        std::vector<std::string> messages;
        const std::vector<std::string> lines = readLines(path_);
        for (std::size_t i = 4; i < lines.size(); ++i) {
            if (!lines[i].empty())
                messages.push_back(lines[i]);
            else
                i += 3;  // skip the next header
        }
        if (flush == Log::FLUSH) {
            EXPECT_EQ(messages, (std::vector<std::string>{"first", "second", "more", "third"}));
            ASSERT_GE(lines.size(), 8u);
            EXPECT_NE(lines[6].find(": error"), std::string::npos);
        } else {
            EXPECT_EQ(messages, (std::vector<std::string>{"third"}));
        }
    }
}

TEST_F(LogTest, HandOverAppliesTheThresholdInForceThen) {
    brindlex::InMemoryLog memory;
    Log::setGlobalLog(&memory, Log::NO_FLUSH);
    BRINDLEX_LOG_INFO << "dropped at hand-over" << std::endl;
    BRINDLEX_LOG_ERROR << "kept" << std::endl;
    // Both entries were accepted under INFO. flushTo() passes them through the disk log's
    // append(), which checks the threshold again and now drops the INFO one.
    Log::setGlobalLogThreshold(Log::ERROR);
    std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
    Log::setGlobalLog(disk.get(), Log::FLUSH);
    Log::setGlobalLog(parkingLog(), Log::NO_FLUSH);
    disk.reset();

    const std::string text = readFile(path_);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST_F(LogTest, NullLogIsRefusedAndReported) {
    brindlex::InMemoryLog memory;
    Log::setGlobalLog(&memory, Log::NO_FLUSH);
    Log::setGlobalLog(nullptr, Log::FLUSH);
    // The refusal is logged to the log still installed, so the memory log holds the error entry
    // itself.
    EXPECT_EQ(memory.size(), 1u);
    BRINDLEX_LOG_INFO << "still here" << std::endl;
    EXPECT_EQ(memory.size(), 2u);

    std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
    // Calls the hand-over directly, without installing the disk log as the global one.
    memory.flushTo(disk.get());
    disk.reset();
    const std::vector<std::string> lines = readLines(path_);
    // Two entries of five lines: the refusal and "still here".
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(lines[1].find(": error"), std::string::npos);
    EXPECT_EQ(lines[4], "Cannot set NULL log");
}

TEST_F(LogTest, SeverityNames) {
    EXPECT_EQ(brindlex::severityName(Log::ERROR), "error");
    EXPECT_EQ(brindlex::severityName(Log::INFO), "info");
    EXPECT_EQ(brindlex::severityName(Log::SPAM), "spam");
    EXPECT_THROW(brindlex::severityName(static_cast<Log::Severity>(3)), std::runtime_error);

    // An invalid severity that passes the threshold raises before anything
    // reaches the file.
    std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
    try {
        // -1 is below the threshold value and so gets as far as severityName(). A value such as 3
        // would be dropped as too detailed and raise nothing.
        disk->append(meta(static_cast<Log::Severity>(-1)));
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid severity type");
    }
    disk.reset();
    EXPECT_EQ(readFile(path_), "");
}

TEST_F(LogTest, OnDiskLogReplacesTheFileAndReportsOpenFailure) {
    {
        std::ofstream old(path_);
        old << "old contents\n";
    }
    delete brindlex::createOnDiskLog(path_);
    EXPECT_EQ(readFile(path_), "");

    // path_ is a regular file, so no folder can exist beneath it and the open fails.
    const std::string bad = path_ + "/missing-folder/x.log";
    try {
        delete brindlex::createOnDiskLog(bad);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to open log file " + bad);
    }
}

TEST_F(LogTest, TimeTextMatchesTheCLibrary) {
    // Three days and seven seconds after the epoch gives a one-digit day, which exercises the
    // blank padding.
    for (std::time_t t : {std::time_t(0), std::time_t(86400 * 3 + 7), std::time_t(951782400),
                          std::time_t(1700000000), std::time(nullptr)}) {
        std::string expected = std::ctime(&t);
        // ctime ends its text with a line feed, which ctimeText leaves out.
        expected.pop_back();
        EXPECT_EQ(brindlex::detail::ctimeText(t), expected);
    }
}

// Several threads log at once: every entry must reach the file whole, with
// its own header directly above its own message.
TEST_F(LogTest, ConcurrentEntriesStayWhole) {
    constexpr int kThreads = 6;
    constexpr int kEntries = 150;
    // Starting gate: the writers spin until it opens, so that they run at the same time rather
    // than one after another.
    std::atomic<bool> go{false};
    // Returns the threads while they are still running, so the caller can work alongside them and
    // must join them.
    auto runWriters = [&go](int round) {
        go = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t and round are captured by value, because the loop goes on changing t and the call
            // may return before the thread reads them.
            threads.emplace_back([t, round, &go] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < kEntries; ++i) {
                    // The thread number doubles as the line number in the header, so a header can
                    // later be matched with its message.
                    Log::appendToGlobalLog(Log::Metadata(Log::INFO, "worker", "thread", t, 0))
                        << "round " << round << " thread " << t << " entry " << i << std::endl;
                }
            });
        }
        go = true;
        return threads;
    };

    // Round 0 fills the memory log while its list is read concurrently.
    brindlex::InMemoryLog memory;
    Log::setGlobalLog(&memory, Log::NO_FLUSH);
    std::vector<std::thread> threads = runWriters(0);
    for (int i = 0; i < 20; ++i) {
        brindlex::InMemoryLog scratch;
        memory.flushTo(&scratch);
        // Only the counts are compared, since an entry may be copied between its append() and its
        // flush and then has no text yet. The memory log only grows, so a copy cannot hold more
        // than it does.
        EXPECT_LE(scratch.size(), memory.size());
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(memory.size(), std::size_t(kThreads * kEntries));

    // Round 1 writes straight to the file after the hand-over.
    std::unique_ptr<Log> disk(brindlex::createOnDiskLog(path_));
    // The writers of round 0 have been joined, so the 900 entries handed over are complete.
    Log::setGlobalLog(disk.get(), Log::FLUSH);
    threads = runWriters(1);
    for (auto& thread : threads) thread.join();
    Log::setGlobalLog(parkingLog(), Log::NO_FLUSH);
    disk.reset();

    const std::vector<std::string> lines = readLines(path_);
    // Two rounds of 6 threads with 150 entries, five lines each: 9000 lines.
    ASSERT_EQ(lines.size(), std::size_t(2 * kThreads * kEntries * 5));
    std::vector<int> seen(2 * kThreads * kEntries, 0);
    for (std::size_t i = 0; i < lines.size(); i += 5) {
        ASSERT_EQ(lines[i], "");
        ASSERT_EQ(lines[i + 1].rfind("worker:", 0), 0u) << lines[i + 1];
        // Skips the 7 characters of "worker:"; stoi stops at the next colon, so "worker:3: info"
        // gives 3.
        const int headerThread = std::stoi(lines[i + 1].substr(7));
        ASSERT_EQ(lines[i + 2], "thread");
        ASSERT_TRUE(std::regex_match(lines[i + 3], kTimeLine)) << lines[i + 3];
        int round = -1, t = -1, entry = -1;
        ASSERT_EQ(
            std::sscanf(lines[i + 4].c_str(), "round %d thread %d entry %d", &round, &t, &entry), 3)
            << lines[i + 4];
        // Fails if one thread's header ended up above another thread's message.
        ASSERT_EQ(t, headerThread);
        ASSERT_TRUE(round >= 0 && round < 2 && t >= 0 && t < kThreads && entry >= 0 &&
                    entry < kEntries);
        // Gives each combination its own slot: round 1, thread 2, entry 5 counts at (6 + 2) * 150
        // + 5 = 1205.
        ++seen[(round * kThreads + t) * kEntries + entry];
    }
    // A 0 would mean a lost entry, a 2 one written twice.
    for (int count : seen) {
        ASSERT_EQ(count, 1);
    }
}

}  // namespace
