// Reconnecting to the service after a restart or a lost connection, and the notice shown while
// the service is stopped or restarted.
#include "core/service_restart.h"
#include <app_support/program_home.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

std::string attemptLine(int number) {
    return "Connection attempt " + std::to_string(number) + "failed: ";
}

size_t linesStartingWith(const testsupport::LogCapture& log, const std::string& start) {
    size_t count = 0;
    for (const std::string& message : log.messages()) count += message.rfind(start, 0) == 0;
    return count;
}

// A client and the address of a stand-in that is not listening yet.
class Reconnection : public ::testing::Test {
protected:
    void SetUp() override { standin.stop(); }

    testsupport::Standin standin;
    const std::string address = standin.address();
    brindlex::BrindlexQt client;
    testsupport::LogCapture log;
};

TEST_F(Reconnection, TriesAgainEveryHalfSecondUntilTheServiceAnswers) {
    waitForBrindlex(&client, address);
    EXPECT_FALSE(client.isConnected());
    // The first attempt is made at once.
    const std::vector<std::string> first = log.messagesContaining("Connection attempt ");
    ASSERT_EQ(first.size(), 1u) << log.text();
    EXPECT_EQ(first[0].rfind(attemptLine(1), 0), 0u) << log.text();
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.severity, brindlex::Log::INFO);
    ASSERT_TRUE(waitUntil([&] { return log.contains(attemptLine(2)); })) << log.text();

    standin.start();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); })) << log.text();
    // Every attempt once, numbered in order.
    const std::vector<std::string> attempts = log.messagesContaining("Connection attempt ");
    for (size_t i = 0; i < attempts.size(); ++i) {
        EXPECT_EQ(attempts[i].rfind(attemptLine(static_cast<int>(i) + 1), 0), 0u) << attempts[i];
    }
}

TEST_F(Reconnection, ASecondRestartReplacesTheFirstReconnection) {
    waitForBrindlex(&client, address);
    waitForBrindlex(&client, address);
    EXPECT_EQ(linesStartingWith(log, attemptLine(1)), 2u);
    ASSERT_TRUE(waitUntil([&] { return log.contains(attemptLine(3)); })) << log.text();
    // Only the second one went on trying.
    EXPECT_EQ(linesStartingWith(log, attemptLine(2)), 1u) << log.text();

    standin.start();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
}

TEST_F(Reconnection, AnAddressThatCannotBeReadIsTriedAgainLikeAnAbsentService) {
    waitForBrindlex(&client, "carrier-pigeon:7");
    ASSERT_TRUE(waitUntil([&] { return log.contains(attemptLine(2)); })) << log.text();
    EXPECT_FALSE(client.isConnected());
    // Ends the retries before the client goes.
    standin.start();
    waitForBrindlex(&client, address);
    ASSERT_TRUE(client.isConnected());
}

TEST_F(Reconnection, ALostConnectionIsTriedAgainUnlessAReconnectionIsUnderWay) {
    const std::string lost = "Lost the connection to the background service";
    standin.start();
    waitForBrindlex(&client, address);
    ASSERT_TRUE(client.isConnected());
    // Reported after the client was connected again: nothing to do.
    reconnectAfterLoss(&client, "carrier-pigeon:7");
    EXPECT_FALSE(log.contains(lost)) << log.text();

    // The address that answered last is tried, not the one the program
    // started with.
    standin.stop();
    ASSERT_TRUE(waitUntil([&] { return !client.isConnected(); }));
    reconnectAfterLoss(&client, "carrier-pigeon:7");
    EXPECT_TRUE(log.contains(lost + "; reconnecting to " + address)) << log.text();
    ASSERT_TRUE(waitUntil([&] { return log.contains(attemptLine(2)); })) << log.text();
    EXPECT_FALSE(log.contains("carrier-pigeon")) << log.text();

    // While that one is still trying, another loss starts nothing new: the
    // attempts go on counting.
    reconnectAfterLoss(&client, "carrier-pigeon:7");
    ASSERT_TRUE(waitUntil([&] { return log.contains(attemptLine(3)); })) << log.text();
    EXPECT_EQ(linesStartingWith(log, attemptLine(1)), 1u) << log.text();
    EXPECT_EQ(log.messagesContaining(lost).size(), 1u) << log.text();

    standin.start();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); })) << log.text();
}

TEST_F(Reconnection, AForgottenReconnectionLeavesTheWayFree) {
    const std::string lost = "Lost the connection to the background service; reconnecting to ";
    waitForBrindlex(&client, "carrier-pigeon:7");
    // Another client's end leaves this reconnection trying.
    brindlex::BrindlexQt other;
    forgetReconnection(&other);
    reconnectAfterLoss(&client, address);
    EXPECT_FALSE(log.contains(lost)) << log.text();

    forgetReconnection(&client);
    standin.start();
    reconnectAfterLoss(&client, address);
    EXPECT_TRUE(log.contains(lost + address)) << log.text();
    EXPECT_TRUE(client.isConnected());
}

TEST(ServiceNotice, IsShownWithoutButtonsWhileTheServiceOperationRuns) {
    struct Case {
        void (*operation)(QWidget*);
        const char* text;
    };
    const Case cases[] = {
        {&stopServiceWithNotice, "Stopping background service, please wait..."},
        {&restartServiceWithNotice, "Restarting background service, please wait..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        apptest::ProgramHome home;
        // A stand-in program that is not there: the operation fails with a
        // message, while the notice is still up.
        QSettings settings;
        settings.setValue(QStringLiteral("ServiceControl/backend"), QStringLiteral("standin"));
        settings.setValue(QStringLiteral("ServiceControl/standinProgram"),
                          home.filePath(QStringLiteral("no-such-program")));
        settings.sync();

        QList<QMessageBox*> notices;
        ModalAnswerer answers;
        answers.run([&](QWidget* dialog) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->windowTitle() == "Service Operation") {
                    notices << box;
                    EXPECT_EQ(box->text(), c.text);
                    EXPECT_EQ(box->icon(), QMessageBox::Information);
                    EXPECT_TRUE(box->buttons().isEmpty());
                    EXPECT_FALSE(box->isModal());
                }
            }
            ModalAnswerer::clickCaption(dialog, QStringLiteral("&OK"));
        });
        c.operation(nullptr);
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().title, "Windows service error");
        EXPECT_EQ(notices.size(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto box = qobject_cast<QMessageBox*>(widget);
            EXPECT_FALSE(box && box->isVisible()) << "the notice stays after the operation";
        }
    }
}

}  // namespace
