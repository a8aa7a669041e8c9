/*
 * Checks a running server's limits from the client side: the thread count as connections are
 * added, the bytes queued for a client that does not read, and the number of requests the log
 * keeps. Limits are set before the start; the last test also lowers one on the running server.
 */
#include "raw_client.h"

#include <standin/server.h>

#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using standin::Server;
using standin::testing::parseJson;
using standin::testing::RawClient;
using namespace std::chrono_literals;

int threadCount() {
    int count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    while (const dirent* entry = tasks ? ::readdir(tasks) : nullptr) {
        // Thread ids are numeric names, so this leaves out just "." and "..".
        count += entry->d_name[0] != '.';
    }
    if (tasks) {
        ::closedir(tasks);
    }
    return count;
}

TEST(StandinConnections, ManyClientsAreServedByTheSameFewThreads) {
    Server server;
    server.start("tcp:127.0.0.1:0");
    // Taken after the start, so that the server's own threads are in the count.
    const int before = threadCount();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.port()));
        EXPECT_TRUE(clients.back()->call("hello").isObject());
    }
    EXPECT_EQ(server.openConnections(), 40);
    EXPECT_EQ(threadCount(), before);
}

TEST(StandinConnections, AClientThatDoesNotReadIsDroppedAndTheOthersAreServedOn) {
    const testsupport::TempDir folder("standin-queue");
    const std::string path = folder.filePath("standin.sock");
    Server server;
    server.setSendQueueLimit(1024 * 1024);
    server.start("unix:" + path);
    RawClient sleeper(path);
    RawClient reader(path);
    // The sleeper connected first, which makes it connection 1 in the log text checked below.
    sleeper.call("hello");
    reader.call("hello");

    ::testing::internal::CaptureStderr();
    // 4 MiB of notifications: the reader takes each as it comes, the
    // sleeper reads nothing.
    const Json::Value big(std::string(64 * 1024, 'x'));
    // Four times the limit, which leaves room for what the kernel's socket buffers take in before
    // the queue grows.
    for (int i = 0; i < 64; ++i) {
        server.notify("flood", big);
        // Reading each one before the next is sent keeps the reader's own queue short.
        ASSERT_EQ(reader.nextNotification("flood")["params"], big);
    }
    EXPECT_TRUE(sleeper.closedWithin(10s));
    EXPECT_EQ(reader.call("getjobs"), parseJson("[]"));
    RawClient later(path);
    EXPECT_TRUE(later.call("hello").isObject());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("connection 1 dropped: more than 1048576 bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("connection 2 dropped"), std::string::npos) << log;
}

TEST(StandinConnections, TheRequestLogKeepsTheLatestRequests) {
    Server server;
    server.setRequestLogLimit(3);
    server.start("tcp:127.0.0.1:0");
    RawClient client(server.port());
    for (const char* method : {"hello", "getports", "getprinters", "getjobs", "hello"}) {
        client.call(method);
    }
    // Five calls with room for three: sequences 1 and 2 are gone, and 3 to 5 keep their numbers.
    const auto records = server.requests();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].sequence, 3);
    EXPECT_EQ(records[0].method, "getprinters");
    EXPECT_EQ(records[2].sequence, 5);
    EXPECT_EQ(records[2].method, "hello");
    EXPECT_EQ(client.call("standin.requests").size(), 3u);

    // A smaller limit drops the oldest at once.
    server.setRequestLogLimit(1);
    ASSERT_EQ(server.requests().size(), 1u);
    // Still 5 after the "standin.requests" call above: a control takes no sequence number.
    EXPECT_EQ(server.requests()[0].sequence, 5);
}

}  // namespace
