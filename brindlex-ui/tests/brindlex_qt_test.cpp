#include <testsupport/qt/wait.h>
#include "service_fixture.h"

#include <brindlex-ui/service/brindlex_qt.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaType>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every signal of the bridge as "name argument", with where it was emitted and
// where the GUI thread's receiver got it.
class SignalLog : public QObject {
public:
    explicit SignalLog(brindlex::BrindlexQt& service) {
        auto on = [&](auto signal, auto text) {
            // Direct: runs on the emitting thread.
            connect(
                &service, signal, this,
                [this, text](auto... args) {
                    std::lock_guard<std::mutex> lock(mutex);
                    emitted.push_back({text(args...), QThread::currentThread() == qApp->thread()});
                },
                Qt::DirectConnection);
            // Default: what a receiver on the GUI thread gets.
            connect(&service, signal, this, [this, text](auto... args) {
                received.push_back({text(args...), QThread::currentThread() == qApp->thread()});
            });
        };
        using S = brindlex::BrindlexQt;
        auto none = [](const char* name) { return [name]() { return std::string(name); }; };
        auto printer = [](const char* name) {
            return
                [name](brindlex::Printer* p) { return std::string(name) + " " + p->key().name(); };
        };
        auto id = [](const char* name) {
            return
                [name](brindlex::Job::ID i) { return std::string(name) + " " + std::to_string(i); };
        };
        auto text = [](const char* name) {
            return [name](std::string s) { return std::string(name) + " " + s; };
        };
        on(&S::connected, none("connected"));
        on(&S::disconnected, none("disconnected"));
        on(&S::printerAdded, printer("printerAdded"));
        on(&S::printerRemoved, printer("printerRemoved"));
        on(&S::printerChanged, printer("printerChanged"));
        on(&S::jobAdded, id("jobAdded"));
        on(&S::jobConcluded, id("jobConcluded"));
        on(&S::jobChanged, id("jobChanged"));
        on(&S::portAttached, text("portAttached"));
        on(&S::portDetached, text("portDetached"));
        on(&S::cameraClosed, text("cameraClosed"));
    }
    struct Entry {
        std::string text;
        bool onGuiThread;
    };
    std::vector<std::string> receivedTexts() const {
        std::vector<std::string> texts;
        for (const Entry& e : received) texts.push_back(e.text);
        return texts;
    }
    bool receivedAll(const std::string& text) const {
        for (const Entry& e : received) {
            if (e.text == text) return true;
        }
        return false;
    }
    std::vector<Entry> emittedCopy() {
        std::lock_guard<std::mutex> lock(mutex);
        return emitted;
    }

    std::mutex mutex;
    std::vector<Entry> emitted;
    std::vector<Entry> received;
};

TEST(BrindlexQt, SignalsAndRegisteredTypesAreThoseOfTheClientHooks) {
    brindlex::BrindlexQt service;
    const QMetaObject* meta = service.metaObject();
    std::vector<std::string> signatures;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal) {
            signatures.push_back(meta->method(i).methodSignature().toStdString());
        }
    }
    EXPECT_EQ(signatures, (std::vector<std::string>{
                              "connected()", "disconnected()", "printerAdded(Printer*)",
                              "printerRemoved(Printer*)", "printerChanged(Printer*)",
                              "jobAdded(brindlex::Job::ID)", "jobConcluded(brindlex::Job::ID)",
                              "jobChanged(brindlex::Job::ID)", "portAttached(std::string)",
                              "portDetached(std::string)", "cameraClosed(std::string)"}));
    for (const char* name : {"brindlex::Job::ID", "std::string", "brindlex::MachineName"}) {
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    }
    EXPECT_EQ(QMetaType::type("brindlex::Job::ID"), QMetaType::Int);
    EXPECT_FALSE(service.isConnected());
}

TEST(BrindlexQt, EveryNotificationArrivesQueuedOnTheGuiThread) {
    test::ServiceFixture fixture;
    SignalLog log(*fixture.service);
    fixture.connect();
    // The handshake's printers are reported on this thread, before connected.
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return log.receivedAll("portAttached COM4"); }));
    auto& server = fixture.server;

    server.notify("jobadded", test::ServiceFixture::job(7, "RUNNING"));
    server.notify("jobchanged", test::ServiceFixture::job(7, "STOPPED", "ENDED"));
    Json::Value bench = server.printers()[0];
    bench["state"] = "BUSY";
    server.notify("printerchanged", bench);
    bench["state"] = "DISCONNECTED";
    server.notify("printerremoved", bench);
    // Back again, now reported from the reader thread.
    bench["state"] = "IDLE";
    server.notify("printeradded", bench);
    server.notify("camera_closed", "/dev/video0");
    server.detachPort("COM4");
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return log.receivedAll("portDetached COM4"); }));
    server.stop();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return log.receivedAll("disconnected"); }));

    // Everything reached the receiver on the GUI thread; only the printers of
    // the handshake and connected were emitted there, the rest on the reader
    // thread.
    for (const auto& e : log.received) EXPECT_TRUE(e.onGuiThread) << e.text;
    std::vector<std::string> received = log.receivedTexts();
    std::vector<std::string> emitted;
    int benchAdded = 0;
    for (const auto& e : log.emittedCopy()) {
        emitted.push_back(e.text);
        const bool firstAdd = e.text == "printerAdded Bench Corvela 2X" && benchAdded++ == 0;
        const bool handshake =
            e.text == "connected" || firstAdd || e.text == "printerChanged corvela_2";
        EXPECT_EQ(e.onGuiThread, handshake) << e.text;
    }
    EXPECT_EQ(benchAdded, 2);
    std::sort(received.begin(), received.end());
    std::sort(emitted.begin(), emitted.end());
    EXPECT_EQ(received, emitted);
    for (const char* text :
         {"connected", "jobAdded 7", "jobChanged 7", "jobConcluded 7",
          "printerChanged Bench Corvela 2X", "printerRemoved Bench Corvela 2X",
          "cameraClosed /dev/video0", "portAttached COM3", "portDetached COM4", "disconnected"}) {
        EXPECT_TRUE(log.receivedAll(text)) << text;
    }
}

TEST(BrindlexQt, AFailedHandshakeSendsNoConnected) {
    test::ServiceFixture fixture;
    fixture.server.refuse("hello");
    SignalLog log(*fixture.service);
    EXPECT_ANY_THROW(fixture.connect());
    // connected is only ever emitted by connectToDaemon on the calling thread,
    // so it would have been recorded by now.
    for (const auto& e : log.emittedCopy()) EXPECT_NE(e.text, "connected");
    EXPECT_FALSE(log.receivedAll("connected"));
}

// The bridge goes while the service keeps sending: nothing may reach the
// destroyed object, and the receivers get no signal from it afterwards.
TEST(BrindlexQt, DestroyingTheBridgeWhileNotificationsArriveIsClean) {
    for (int round = 0; round < 20; ++round) {
        test::ServiceFixture fixture;
        int received = 0;
        QObject receiver;
        QObject::connect(fixture.service.get(), &brindlex::BrindlexQt::jobChanged, &receiver,
                         [&](int) { ++received; });
        fixture.connect();
        std::atomic<bool> stop{false};
        std::atomic<bool> bridgeGone{false};
        std::atomic<int> sent{0};
        // While the bridge lives the sender stops after a few thousand
        // notifications: an endless flood outgrows the stand-in's send queue
        // on a slow machine, and the connection is dropped.
        std::thread sender([&] {
            for (int i = 1; !stop; ++i) {
                if (!bridgeGone && sent >= 20000) {
                    std::this_thread::yield();
                    continue;
                }
                fixture.server.notify("jobchanged", test::ServiceFixture::job(i % 50, "RUNNING"));
                ++sent;
            }
        });
        struct JoinOnExit {
            std::atomic<bool>& stop;
            std::thread& thread;
            ~JoinOnExit() {
                stop = true;
                thread.join();
            }
        } joinOnExit{stop, sender};
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return received > 5; }))
            << "round " << round << ": sent " << sent << ", received " << received;
        fixture.service.reset();
        bridgeGone = true;
        // Signals queued before the bridge went are delivered now; none may
        // follow while the stand-in goes on sending.
        QCoreApplication::sendPostedEvents();
        const int delivered = received;
        const int sentBefore = sent;
        ASSERT_TRUE(testsupport::qt::waitUntil([&] { return sent > sentBefore + 200; }));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(received, delivered);
    }
}

}  // namespace
