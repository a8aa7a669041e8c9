// The test helpers of test_support.h for tests where the service connection's
// threads write to the log while the test runs: each thread collects its
// entry in a stream of its own, and a finished entry is added to the captured
// text under a lock.
#include "test_support.h"

#include <brindlex/log.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

namespace {

std::mutex captureMutex;
std::string captured;

class EntryBuffer : public std::stringbuf {
protected:
    int sync() override {
        std::lock_guard<std::mutex> lock(captureMutex);
        captured += str();
        str(std::string());
        return 0;
    }
};

class ThreadCaptureLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override {
        thread_local EntryBuffer buffer;
        thread_local std::ostream stream(&buffer);
        buffer.str(std::string());
        return stream;
    }
};

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "brindlex-ui-tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        static ThreadCaptureLog* log = new ThreadCaptureLog;
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::SPAM);
        brindlex::Log::setGlobalLog(log, brindlex::Log::NO_FLUSH);
    }
    QApplication* app = nullptr;
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

namespace test {

std::string logText() {
    std::lock_guard<std::mutex> lock(captureMutex);
    return captured;
}

void clearLog() {
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.clear();
}

}  // namespace test
