/*
 * Exercises an event that keeps its handlers and the last value raised, and a mutex used through
 * its lock interface. Handlers run in the order they were added, and passing true when adding one
 * runs the whole list at once with the stored value. The later tests cover a handler that fails,
 * handlers added during a raise, and two threads using one event.
 */
#include <gtest/gtest.h>

#include <brindlex/event.h>
#include <brindlex/mutex.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::pair<int, int>>;  // (handler id, value)

TEST(EventTest, HandlersGetIdsFromOneAndRunInThatOrder) {
    Vantrell::Event<int> event;
    Calls calls;
    for (int expectedId = 1; expectedId <= 3; ++expectedId) {
        const int id =
            event.addHandler([&calls, expectedId](int v) { calls.emplace_back(expectedId, v); });
        EXPECT_EQ(id, expectedId);
    }
    event.raise(7);
    EXPECT_EQ(calls, (Calls{{1, 7}, {2, 7}, {3, 7}}));
    EXPECT_EQ(event.lastRaisedValue(), 7);
}

TEST(EventTest, RaiseNowCallsEveryHandlerWithTheLastValue) {
    Vantrell::Event<int> event;
    Calls calls;
    // Before any raise the last value is 0.
    event.addHandler([&calls](int v) { calls.emplace_back(1, v); }, true);
    EXPECT_EQ(calls, (Calls{{1, 0}}));

    calls.clear();
    event.raise(5);
    event.addHandler([&calls](int v) { calls.emplace_back(2, v); }, true);
    // raise(5) gives the first {1, 5}; adding the second handler with true then runs both, giving
    // {1, 5} and {2, 5}.
    EXPECT_EQ(calls, (Calls{{1, 5}, {1, 5}, {2, 5}}));
}

TEST(EventTest, TextEventsStartEmptyAndPassCopies) {
    Vantrell::Event<std::string> event;
    std::vector<std::string> seen;
    // Takes the text by value and changes it, which must not reach the handler that runs next.
    event.addHandler([&seen](std::string v) {
        seen.push_back(v);
        v = "changed by the first handler";
    });
    event.addHandler([&seen](std::string v) { seen.push_back(v); }, true);
    event.raise("COM3");
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", "COM3", "COM3"}));
}

TEST(EventTest, RaiseWithoutHandlersOnlyKeepsTheValue) {
    Vantrell::Event<int> event;
    event.raise(42);
    EXPECT_EQ(event.lastRaisedValue(), 42);
    int got = -1;
    event.addHandler([&got](int v) { got = v; }, true);
    EXPECT_EQ(got, 42);
}

TEST(EventTest, EmptyHandlerStopsTheWalk) {
    Vantrell::Event<int> event;
    Calls calls;
    event.addHandler([&calls](int v) { calls.emplace_back(1, v); });
    // Calling an empty std::function throws std::bad_function_call, so handler 3 is not reached.
    event.addHandler(std::function<void(int)>());
    event.addHandler([&calls](int v) { calls.emplace_back(3, v); });
    EXPECT_THROW(event.raise(9), std::bad_function_call);
    EXPECT_EQ(calls, (Calls{{1, 9}}));
    // A raise cut short by an exception does not leave its value behind: still 0, not 9.
    EXPECT_EQ(event.lastRaisedValue(), 0);
}

TEST(EventTest, HandlerMayAddHandlersWhileRaised) {
    Vantrell::Event<int> event;
    int added = 0;
    event.addHandler([&](int) { event.addHandler([&added](int) { ++added; }); });
    event.raise(1);  // the new handler is not part of this raise
    EXPECT_EQ(added, 0);
    // Runs the handler added by raise(1) once, while the outer handler adds another that again has
    // to wait.
    event.raise(2);
    EXPECT_EQ(added, 1);
}

// Handlers are added from one thread while another raises the event.
TEST(EventTest, AddAndRaiseFromTwoThreads) {
    Vantrell::Event<int> event;
    std::atomic<int> calls{0};
    std::thread raiser([&] {
        for (int i = 0; i < 2000; ++i) event.raise(i);
    });
    for (int i = 0; i < 200; ++i) {
        event.addHandler([&calls](int) { ++calls; });
    }
    raiser.join();
    // How many calls came before depends on timing, so only the difference is checked. After the
    // join all 200 handlers are in place and nothing else raises.
    const int before = calls;
    event.raise(0);
    EXPECT_EQ(calls - before, 200);
    EXPECT_EQ(event.lastRaisedValue(), 0);
}

TEST(MutexTest, GuardsThroughTheLockInterface) {
    Vantrell::Mutex mutex;
    Vantrell::ILock& lock = mutex;
    // A plain int on purpose: without the lock, increments from the four threads could be lost and
    // the sum fall short of 4 * 1000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                lock.lock();
                ++counter;
                lock.unlock();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 4000);
}

}  // namespace
