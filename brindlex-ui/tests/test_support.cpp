/*
 * Sets up one QApplication and an in-memory global log for the whole test program, and offers
 * helpers to read that log and to act on modal dialogs. The environment registers itself before
 * main runs, but creates the application only in SetUp.
 */
#include "test_support.h"

#include <brindlex/log.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <stdexcept>

namespace {

class CaptureLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return stream; }
    std::ostringstream stream;
};

CaptureLog& captureLog() {
    // Never deleted, so code that still logs while the program exits finds a live object.
    static CaptureLog* log = new CaptureLog;
    return *log;
}

// One application object for every test of the program, and the global log
// routed into memory.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "brindlex-ui-tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::SPAM);
        brindlex::Log::setGlobalLog(&captureLog(), brindlex::Log::NO_FLUSH);
    }
    QApplication* app = nullptr;
};

// GoogleTest takes ownership of the environment.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

namespace test {

std::string logText() { return captureLog().stream.str(); }

void clearLog() { captureLog().stream.str(std::string()); }

// Call this before opening the dialog: its nested event loop is what fires the timer. The polling
// goes on until a visible modal appears, however late.
void whenModalShown(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // Stopped before the action, which may run an event loop itself and would otherwise be
        // called again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Only std::runtime_error is caught; another exception goes on to the caller.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

void makeLink(const QString& target, const QString& linkPath) {
    ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
}

}  // namespace test
