/*
 * Exercises the transport over real sockets, from address text through raw connections to JSON-RPC
 * calls with replies and loss reports. A test plays both ends: it connects, has the loopback
 * server accept, and then reads or writes as the service would. Replies and loss reports can
 * arrive while the test thread is running, so the two helper callbacks record them under a mutex
 * and the tests wait with a timeout.
 */
#include <brindlex/communication.h>
#include <brindlex/connection.h>
#include <brindlex/host_lookup_error.h>
#include <brindlex/initialization_error.h>
#include <brindlex/socket_connect_error.h>
#include <brindlex/socket_write_error.h>
#include <brindlex/tcp_address.h>
#include <brindlex/unix_address.h>

#include "loopback_server.h"

#include <testsupport/refusing_port.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace brindlex;
using Clock = std::chrono::steady_clock;

// Counts loss reports and notes whether the communication still called itself connected while the
// report was being made. The pointer is not owned and may stay null, in which case only the count
// changes.
struct CountingHandler : Communication::DisconnectHandler {
    Communication* communication = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    int lost = 0;
    bool connectedDuringCall = false;
    void connectionLost() override {
        std::lock_guard<std::mutex> lock(mutex);
        ++lost;
        // This calls back into the communication from inside its own report, so isConnected() must
        // not block there.
        if (communication) connectedDuringCall = communication->isConnected();
        changed.notify_all();
    }
    bool waitLost(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before sleeping, so a loss that came before the wait still
        // counts. The result is false on timeout.
        return changed.wait_for(lock, testsupport::kGenerousTimeout, [&] { return lost >= count; });
    }
};

// Keeps replies in order of arrival, including the null value that stands for a reply that will
// never come.
struct WaitingCallback : JsonRpcCallback {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Json::Value> replies;
    void response(const Json::Value& message) override {
        std::lock_guard<std::mutex> lock(mutex);
        replies.push_back(message);
        changed.notify_all();
    }
    bool waitReplies(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, testsupport::kGenerousTimeout,
                                [&] { return replies.size() >= count; });
    }
};

TEST(Address, TextFormsReadBack) {
    TcpAddress fallback;
    EXPECT_EQ(fallback.toString(), "tcp:localhost:9999");
    EXPECT_EQ(Address::defaultAddress()->toString(), "tcp:localhost:9999");

    for (const char* text : {"tcp:localhost:9999", "tcp:127.0.0.1:1", "unix:/tmp/service.sock"}) {
        EXPECT_EQ(Address::parse(text)->toString(), text);
    }
    // The rejected forms cover an absent or unknown scheme, an empty host, port or path, and ports
    // that are not plain digits or exceed 65535, such as 70000.
    for (const char* bad :
         {"", "localhost:9999", "tcp:", "tcp:host", "tcp::12", "tcp:host:", "tcp:host:12a",
          "tcp:host:70000", "tcp:host:123456", "unix:", "udp:host:1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Address::parse(bad), std::invalid_argument);
    }
}

TEST(SocketErrors, TextsAndCodes) {
    EXPECT_STREQ(InitializationError(10091).what(),
                 "Initialization failed: WSAStartup failed with error:10091");

    const testsupport::RefusingPort refusing;
    try {
        Connection::connectTcp("127.0.0.1", refusing.port());
        // FAIL() records the failure and returns from the test instead of throwing, so the catch
        // below cannot swallow it.
        FAIL() << "connected to a closed port";
    } catch (const SocketConnectError& e) {
        EXPECT_STREQ(e.what(), "Unable to connect to: 127.0.0.1");
        EXPECT_EQ(e.errorCode(), ECONNREFUSED);
        SocketConnectError copy = e;
        EXPECT_EQ(copy.errorCode(), ECONNREFUSED);
    }
    try {
        // The .invalid domain is reserved and never resolves, which makes the lookup itself fail
        // before any connection is tried.
        Connection::connectTcp("no-such-host.invalid", 9999);
        FAIL() << "resolved an invalid host";
    } catch (const HostLookupError& e) {
        EXPECT_STREQ(e.what(), "Unable to lookup host: no-such-host.invalid");
        EXPECT_NE(e.errorCode(), 0);
    }
    EXPECT_THROW(Connection::connectUnix("/nonexistent/dir/service.sock"), SocketConnectError);
}

TEST(Connection, SendsEverythingInOrderAndNeverRaisesSignals) {
    LoopbackServer server;
    auto connection = Connection::connectTcp("localhost", server.port());
    ASSERT_TRUE(server.accept());

    // An empty send must put nothing on the wire; a stray byte would end up in front of the line
    // compared below.
    connection->send("");
    std::string big;
    // The shift binds tighter than the comparison, so the text grows to at least 8 MiB. Running
    // numbers make a lost or swapped piece show up as a mismatch.
    for (int i = 0; big.size() < 8u << 20; ++i) big += std::to_string(i) + ",";
    big += "\n";
    // So much data can fill the socket buffers and block send() until the server reads, so sending
    // and reading on one thread could deadlock.
    std::thread writer([&] { connection->send(big); });
    EXPECT_EQ(server.readLine(), big);
    writer.join();

    // A peer that is gone makes send fail with an error, not kill the process.
    server.closePeer();
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i) {
                // The kernel may accept some data before it notices that the peer has gone, so
                // sending is repeated until the first error.
                connection->send(big);
            }
        },
        SocketWriteError);
}

TEST(Connection, CancelEndsAWaitingReadPromptly) {
    LoopbackServer server;
    auto connection = Connection::connectTcp("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    server.write("abc");
    char buffer[16];
    // A read returns what has arrived, here 3 bytes, and does not wait to fill the 16-byte buffer.
    EXPECT_EQ(connection->read(buffer, sizeof buffer), 3);

    // Starting at -1 ensures that the 0 expected later was really returned by read().
    long result = -1;
    std::thread reader([&] { result = connection->read(buffer, sizeof buffer); });
    // Gives the reader time to block inside read(), so that cancel() has a waiting call to wake.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = Clock::now();
    connection->cancel();
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_LT(Clock::now() - start, testsupport::kGenerousTimeout);
}

class CommunicationTest : public ::testing::Test {
protected:
    void SetUp() override { handler->communication = &communication; }

    LoopbackServer server;
    std::shared_ptr<CountingHandler> handler = std::make_shared<CountingHandler>();
    // Declared last and so destroyed first, while the server and the handler it may still report
    // to exist.
    Communication communication;
};

TEST_F(CommunicationTest, RefusedConnectionLeavesNothingHalfOpen) {
    const testsupport::RefusingPort refusing;
    TcpAddress nobody("127.0.0.1", refusing.port());
    EXPECT_THROW(communication.connect(nobody, handler), SocketConnectError);
    EXPECT_FALSE(communication.isConnected());

    // The same object must be usable straight after a failed attempt.
    communication.connect(TcpAddress("127.0.0.1", server.port()), handler);
    EXPECT_TRUE(communication.isConnected());
    ASSERT_TRUE(server.accept());
}

TEST_F(CommunicationTest, CarriesRequestsAndRepliesBothWays) {
    communication.connect(TcpAddress("localhost", server.port()), handler);
    ASSERT_TRUE(server.accept());
    // A second connect while connected changes nothing.
    communication.connect(TcpAddress("localhost", server.port()), handler);
    // connect returns once the kernel has queued the connection, so a second
    // one would be waiting now.
    EXPECT_FALSE(server.accept(0));

    auto callback = std::make_shared<WaitingCallback>();
    communication.jsonRpc().invoke("hello", Json::Value(Json::arrayValue), callback);
    EXPECT_EQ(server.readLine(),
              "{\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"hello\",\"params\":[]}\n");
    // The reply comes in pieces and then one unknown notification follows.
    server.write("{\"jsonrpc\":\"2.0\",");
    // The pause makes it likely that the two halves arrive in separate reads, so the parser has to
    // keep its state between them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The second document has no newline after it: its closing brace alone must be enough to
    // complete it. Having no id, it is answered with a null one.
    server.write("\"result\":{\"v\":1},\"id\":0}\n{\"jsonrpc\":\"2.0\",\"method\":\"x\"}");
    ASSERT_TRUE(callback->waitReplies(1));
    EXPECT_EQ(callback->replies[0]["result"]["v"].asInt(), 1);
    EXPECT_EQ(server.readLine(),
              "{\"error\":{\"code\":-32601,\"message\":\"method not found\"},\"id\":null,"
              "\"jsonrpc\":\"2.0\"}\n");
}

TEST_F(CommunicationTest, PeerClosingMidDocumentEndsTheConnectionOnce) {
    communication.connect(TcpAddress("127.0.0.1", server.port()), handler);
    ASSERT_TRUE(server.accept());
    auto callback = std::make_shared<WaitingCallback>();
    communication.jsonRpc().invoke("getjobs", Json::Value(Json::objectValue), callback);
    ASSERT_FALSE(server.readLine().empty());

    // The connection ends with an array and an object still open, so this reply can never be
    // completed.
    server.write("{\"jsonrpc\":\"2.0\",\"result\":[{\"id\":");
    server.closePeer();
    ASSERT_TRUE(handler->waitLost(1));
    // The loss is reported while isConnected() is still true. It turns false only afterwards,
    // which is why the next check polls.
    EXPECT_TRUE(handler->connectedDuringCall);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !communication.isConnected(); }));
    // The request that was waiting hears that no reply will come.
    ASSERT_TRUE(callback->waitReplies(1));
    EXPECT_TRUE(callback->replies[0].isNull());

    // A new connection starts from scratch.
    communication.connect(TcpAddress("127.0.0.1", server.port()), handler);
    ASSERT_TRUE(server.accept());
    communication.jsonRpc().invoke("getjobs", Json::Value(Json::objectValue), callback);
    // The id is 0 again because numbering restarts with the connection, and the half-received
    // document must not disturb the new exchange.
    EXPECT_EQ(server.readLine(),
              "{\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"getjobs\",\"params\":{}}\n");
    EXPECT_EQ(handler->lost, 1);
}

// The handler still points at the fixture's communication, not at the local one, so only its count
// means anything here.
TEST_F(CommunicationTest, DestroyingWhileTheReaderWaitsReturnsPromptly) {
    auto local = std::make_unique<Communication>();
    local->connect(TcpAddress("127.0.0.1", server.port()), handler);
    ASSERT_TRUE(server.accept());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = Clock::now();
    local.reset();
    EXPECT_LT(Clock::now() - start, testsupport::kGenerousTimeout);
    // Destruction counts as a loss too, and it has been reported by the time reset() returns, so
    // no wait is needed.
    EXPECT_EQ(handler->lost, 1);
    // The service sees the connection close.
    EXPECT_TRUE(server.peerClosed());
}

TEST(CommunicationLocal, ConnectsOverALocalSocket) {
    // Declared before the server so that the directory outlives the socket inside it.
    const testsupport::TempDir folder("brindlex-transport");
    const std::string path = folder.filePath("service.sock");
    LoopbackServer server(path);
    Communication communication;
    auto handler = std::make_shared<CountingHandler>();
    communication.connect(*Address::parse("unix:" + path), handler);
    ASSERT_TRUE(server.accept());
    // Without a callback the request carries no id, which makes it a notification that expects no
    // reply.
    communication.jsonRpc().invoke("hello", Json::Value(Json::arrayValue), {});
    EXPECT_EQ(server.readLine(), "{\"jsonrpc\":\"2.0\",\"method\":\"hello\",\"params\":[]}\n");
    server.closePeer();
    EXPECT_TRUE(handler->waitLost(1));
}

}  // namespace
