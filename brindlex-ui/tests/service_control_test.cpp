#include "test_files.h"

#include <testsupport/log_capture.h>
#include <testsupport/program_folder.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/wait.h>

#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/core/service_control.h>

#include "platform/service_address.h"
#include "platform/standin_backend.h"
#include "platform/test_seam.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace svc = brindlex::service;

namespace {

// The titles of the boxes the answerer answered.
std::vector<std::string> titles(const testsupport::qt::ModalAnswerer& answerer) {
    std::vector<std::string> texts;
    for (const auto& shown : answerer.shown()) texts.push_back(shown.title.toStdString());
    return texts;
}

// Records the steps an action takes and fails the one it is told to.
class RecordingBackend : public svc::Backend {
public:
    // None matches no step that the methods below pass to pass(), so with the default value of
    // failAt everything succeeds.
    enum Step { None, Manager, Service, Query, Launch };

    bool connectManager(svc::BackendError& error) override {
        calls.push_back("connectManager");
        return pass(Manager, error);
    }
    bool openService(const std::string& name, svc::BackendError& error) override {
        calls.push_back("openService " + name);
        return pass(Service, error);
    }
    bool queryStatus(svc::BackendError& error) override {
        calls.push_back("queryStatus");
        return pass(Query, error);
    }
    // The names are indexed by the numeric value of the action, so they must stay in the order of
    // svc::Action. This step has no error parameter: a false result is all that the caller learns.
    bool launch(svc::Action action) override {
        static const char* const names[] = {"start", "stop", "restart"};
        calls.push_back(std::string("launch ") + names[static_cast<int>(action)]);
        return failAt != Launch;
    }
    // The wait is only written down, so a test of the ten-second limit takes no time.
    void waitForLaunched(int timeoutMs) override {
        calls.push_back("wait " + std::to_string(timeoutMs));
    }
    void close() override { calls.push_back("close"); }

    // Fills error only when the given step is the one chosen to fail; on success the caller's
    // error stays untouched.
    bool pass(Step step, svc::BackendError& error) const {
        if (failAt != step) return true;
        error = failure;
        return false;
    }

    Step failAt = None;
    svc::BackendError failure;
    std::vector<std::string> calls;
};

class ServiceControlTest : public testing::Test {
protected:
    // The fixture keeps its own reference to the backend it installs, so a test can set failAt and
    // read the calls afterwards. The log is cleared last, so that nothing written during the setup
    // counts in a test.
    void SetUp() override {
        backend = std::make_shared<RecordingBackend>();
        svc::setBackend(backend);
        log.clear();
    }
    // The backend outlives a test unless it is replaced, and the next fixture must not find this
    // one.
    void TearDown() override { svc::setBackend(nullptr); }

    std::shared_ptr<RecordingBackend> backend;
    testsupport::LogCapture log;
};

using Calls = std::vector<std::string>;

// The first log line; the message box writes lines of its own after it.
std::string firstLogLine(const testsupport::LogCapture& log) {
    // The newline is part of the result: "a\nb\n" gives "a\n". Without any newline, find returns
    // npos, npos + 1 wraps to 0 and the result is empty, so an unfinished line never matches an
    // expected one.
    const std::string text = log.text();
    return text.substr(0, text.find('\n') + 1);
}

// Whichever step fails, the later ones must not run, but close must. The expected call lists
// therefore grow by one entry from case to case, end in "close" and contain no launch.
TEST_F(ServiceControlTest, FailedStepsAreLoggedAndShownOnceAndRunNoCommand) {
    // One failing step with the error it reports, and the log line and calls that must follow. The
    // query line is built differently from the other two: it carries the message but not the code,
    // so the 3 of that case appears nowhere in it.
    struct Case {
        RecordingBackend::Step failAt;
        svc::BackendError error;
        std::string logLine;
        Calls calls;
    };
    const std::string open = "openService Vantrell Brindlex Service";
    const std::vector<Case> cases = {
        {RecordingBackend::Manager,
         {5, "Access is denied."},
         "Error connecting to Service Control Manager. Code: 5 Message: Access is denied.\n",
         {"connectManager", "close"}},
        {RecordingBackend::Service,
         {1060, "The unit is not installed"},
         "Error connecting to background service. Code: 1060 Message: The unit is not "
         "installed\n",
         {"connectManager", open, "close"}},
        {RecordingBackend::Query,
         {3, "state unreadable"},
         "Error querying service status: state unreadable\n",
         {"connectManager", open, "queryStatus", "close"}},
    };
    // Three failures times three actions give nine runs within one test. SetUp runs only once for
    // all of them, so the calls and the log are reset by hand in each round.
    for (const Case& c : cases) {
        for (auto action : {&svc::start, &svc::stop, &svc::restart}) {
            SCOPED_TRACE(c.logLine);
            backend->calls.clear();
            backend->failAt = c.failAt;
            backend->failure = c.error;
            log.clear();
            testsupport::qt::ModalAnswerer closer;
            // The answer is given in advance, since the action does not return while its error box
            // is open.
            closer.reject();
            action();
            EXPECT_EQ(backend->calls, c.calls);
            EXPECT_EQ(firstLogLine(log), c.logLine);
            // Comparing the whole list also checks the number: a second box would add a second
            // title.
            EXPECT_EQ(titles(closer), std::vector<std::string>{"Windows service error"});
        }
    }
}

TEST_F(ServiceControlTest, EachActionRunsItsCommandAndWaitsTenSeconds) {
    const std::string open = "openService Vantrell Brindlex Service";
    // The actions differ only in the launch entry; what comes before and after it must be the same
    // for all three.
    const std::vector<std::pair<std::function<void()>, std::string>> actions = {
        {svc::start, "launch start"}, {svc::stop, "launch stop"}, {svc::restart, "launch restart"}};
    for (const auto& a : actions) {
        backend->calls.clear();
        testsupport::qt::ModalAnswerer closer;
        a.first();
        // The order matters as much as the content: the status is asked before the launch, and
        // close comes after the wait of 10000 ms.
        EXPECT_EQ(backend->calls,
                  (Calls{"connectManager", open, "queryStatus", a.second, "wait 10000", "close"}));
        // No answer was prepared because no box is expected; one that did appear would be listed
        // here.
        EXPECT_TRUE(closer.shown().empty());
    }
    // The log is not cleared between the rounds, so this one check covers all three actions.
    EXPECT_EQ(log.text(), "");
}

// A launch that returns false is not an error to report: the wait is skipped, close still follows,
// and neither the log nor a box mentions it.
TEST_F(ServiceControlTest, ADeclinedCommandReturnsAtOnceWithNothingReported) {
    backend->failAt = RecordingBackend::Launch;
    testsupport::qt::ModalAnswerer closer;
    svc::restart();
    EXPECT_EQ(backend->calls, (Calls{"connectManager", "openService Vantrell Brindlex Service",
                                     "queryStatus", "launch restart", "close"}));
    EXPECT_TRUE(closer.shown().empty());
    EXPECT_EQ(log.text(), "");
}

TEST(ServiceControl, ActionsAreSupportedAndTheErrorIconLoads) {
    EXPECT_TRUE(svc::actions_supported());
    const QIcon icon = svc::errorIcon();
    // Stops here on a null icon, since the pixmap checks below would only repeat the same failure.
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(32, QIcon::Normal).isNull());
    EXPECT_FALSE(icon.pixmap(32, QIcon::Selected).isNull());
}

// ---- systemd user unit ------------------------------------------------------

// A stand-in "systemctl" first on PATH: it writes each call's arguments, one
// per line, and answers the status questions from files.
class SystemdBackendTest : public testing::Test {
protected:
    // Builds the fake systemctl, puts it on PATH and only then creates the backend from the
    // settings, which name the unit to control.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString script = dir.filePath("bin/systemctl");
        // The script finds the test folder as the parent of its own folder. Each call is appended
        // to "calls" and closed by a "--" line, so that calls can be told apart. The verb is read
        // from $2 because $1 is --user. show-environment exits with the number in "manager", or 0
        // when that file is missing; LoadState is answered from "loadstate", and another property
        // with "inactive". Other verbs just succeed.
        test::writeFile(
            script,
            "#!/bin/sh\n"
            "d=\"$(dirname \"$0\")/..\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/calls\"; done\n"
            "echo -- >> \"$d/calls\"\n"
            "case \"$2\" in\n"
            "  show-environment) exit \"$(cat \"$d/manager\" 2>/dev/null || echo 0)\" ;;\n"
            "  show) case \"$3\" in\n"
            "    --property=LoadState) cat \"$d/loadstate\" ;;\n"
            "    *) echo inactive ;; esac ;;\n"
            "esac\n"
            "exit 0\n");
        // writeFile leaves the script without the execute permission, and it could not be started
        // from PATH without it.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeFile(dir.filePath("loadstate"), "loaded\n");
        oldPath = qgetenv("PATH");
        // The old PATH stays behind the new folder because the script itself needs dirname and
        // cat.
        qputenv("PATH", dir.filePath("bin").toLocal8Bit() + ":" + oldPath);

        // A settings file inside the test folder keeps the user's own settings out of the test.
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        // A shell would split this name at the blanks, end the command at the semicolon and expand
        // $HOME. It comes through unchanged only if it is handed over as one argument.
        settings->setValue("ServiceControl/unit", "odd unit; touch $HOME/x & echo.service");
        svc::setBackend(svc::createBackend(*settings));
        log.clear();
    }
    void TearDown() override {
        svc::setBackend(nullptr);
        qputenv("PATH", oldPath);
    }
    // Gives one entry per recorded argument, with "--" after each call. When nothing has been
    // called there is no file, readFile returns nothing and the list is empty.
    QStringList calls() const {
        return QString::fromUtf8(test::readFile(dir.filePath("calls")))
            .split('\n', Qt::SkipEmptyParts);
    }

    // Declared before the settings, so it is destroyed after them: QSettings may still write its
    // file when it goes, and the folder must exist then.
    QTemporaryDir dir;
    QByteArray oldPath;
    std::unique_ptr<QSettings> settings;
    testsupport::LogCapture log;
};

TEST_F(SystemdBackendTest, ActionsRunSystemctlWithFixedArgumentsAndTheUnitAsOneArgument) {
    const QString unit = "odd unit; touch $HOME/x & echo.service";
    // The three questions that come before the command: is the manager reachable, is the unit
    // loaded, and what state is it in. They mirror connectManager, openService and queryStatus,
    // and the unit must fill exactly one line each time.
    const QStringList query = {"--user",  "show-environment",
                               "--",      "--user",
                               "show",    "--property=LoadState",
                               "--value", unit,
                               "--",      "--user",
                               "show",    "--property=ActiveState",
                               "--value", unit,
                               "--"};
    const std::vector<std::pair<std::function<void()>, QString>> actions = {
        {svc::start, "start"}, {svc::stop, "stop"}, {svc::restart, "restart"}};
    for (const auto& a : actions) {
        // The script only appends, so the calls of the previous action would otherwise still be in
        // the file.
        QFile::remove(dir.filePath("calls"));
        testsupport::qt::ModalAnswerer closer;
        a.first();
        const QStringList expected = query + QStringList{"--user", a.second, unit, "--"};
        EXPECT_EQ(calls(), expected);
        EXPECT_TRUE(closer.shown().empty());
    }
    EXPECT_EQ(log.text(), "");
}

TEST_F(SystemdBackendTest, AUnitThatIsNotInstalledIsReportedAsAMissingService) {
    // Replaces the "loaded" from SetUp, so that the second question, LoadState, fails the action.
    test::writeFile(dir.filePath("loadstate"), "not-found\n");
    testsupport::qt::ModalAnswerer closer;
    closer.reject();
    svc::start();
    EXPECT_EQ(firstLogLine(log),
              "Error connecting to background service. Code: 1060 Message: The unit odd unit; "
              "touch $HOME/x & echo.service is not installed (not-found)\n");
    EXPECT_EQ(closer.shown().size(), 1u);
    // The log alone would not show whether the command ran anyway; the recorded arguments do.
    EXPECT_FALSE(calls().contains("start"));
}

TEST_F(SystemdBackendTest, AnUnreachableManagerIsReported) {
    // With this file present the script's show-environment exits with 1 instead of 0, so the very
    // first question fails.
    test::writeFile(dir.filePath("manager"), "1\n");
    testsupport::qt::ModalAnswerer closer;
    closer.reject();
    svc::stop();
    EXPECT_EQ(firstLogLine(log),
              "Error connecting to Service Control Manager. Code: 1 Message: The user service "
              "manager cannot be reached\n");
    EXPECT_EQ(closer.shown().size(), 1u);
}

TEST_F(SystemdBackendTest, NoSystemctlMeansNoManager) {
    // PATH is replaced, not extended, so a systemctl installed on the machine is not found either.
    // The backend already exists at this point, so the test also requires that the program is
    // looked up when the action runs.
    qputenv("PATH", dir.filePath("nothing-here").toLocal8Bit());
    testsupport::qt::ModalAnswerer closer;
    closer.reject();
    svc::restart();
    EXPECT_EQ(firstLogLine(log),
              "Error connecting to Service Control Manager. Code: 2 Message: The service manager "
              "program systemctl was not found\n");
    EXPECT_EQ(closer.shown().size(), 1u);
}

// ---- the local stand-in ------------------------------------------------------

class StandinBackendTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        settings->setValue("ServiceControl/backend", "standin");
        settings->setValue(
            "ServiceControl/standinProgram",
            QString::fromStdString(testsupport::programFolder() + "/brindlex-standin"));
        settings->setValue("ServiceControl/standinAddress", "unix:" + dir.filePath("s.sock"));
        settings->setValue("ServiceControl/standinPidFile", dir.filePath("run/standin.pid"));
        svc::setBackend(svc::createBackend(*settings));
        log.clear();
    }
    // A test that fails half-way may leave its process running. The check for zero is needed
    // because kill with pid 0 signals the caller's whole process group, which includes this test
    // program.
    void TearDown() override {
        svc::setBackend(nullptr);
        // Never leave a stand-in of ours behind.
        if (const pid_t pid = runningPid()) ::kill(pid, SIGKILL);
    }
    pid_t runningPid() const { return svc::StandinBackend(*settings).runningPid(); }
    // A live pid does not prove that the service can be reached, so this asks the socket address
    // itself. The problem text is not needed here.
    bool listening() const {
        std::string problem;
        return svc::ServiceAddress::parse("unix:" + dir.filePath("s.sock").toStdString(), problem)
            .accepts();
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    testsupport::LogCapture log;
};

TEST_F(StandinBackendTest, StartRestartAndStopTheStandin) {
    testsupport::qt::ModalAnswerer closer;
    svc::start();
    const pid_t first = runningPid();
    // Without a first process the comparisons below would mean nothing, so the test ends here.
    ASSERT_NE(first, 0);
    EXPECT_TRUE(listening());

    svc::start();  // already running: the same process stays
    EXPECT_EQ(runningPid(), first);

    svc::restart();
    const pid_t second = runningPid();
    EXPECT_NE(second, 0);
    // A new pid proves a real restart; a restart that left the old process alone would pass the
    // other checks.
    EXPECT_NE(second, first);
    EXPECT_TRUE(listening());

    svc::stop();
    EXPECT_EQ(runningPid(), 0);
    EXPECT_FALSE(listening());
    EXPECT_TRUE(closer.shown().empty());
    EXPECT_EQ(log.text(), "");
}

TEST_F(StandinBackendTest, StopNeverSignalsAProcessThatIsNotTheStandin) {
    QProcess other;
    // An unrelated process that ends by itself after 30 seconds, even if the test breaks off.
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    test::writeFile(dir.filePath("run/standin.pid"), QByteArray::number(other.processId()));
    svc::stop();
    // How a process ends is settled by the first fatal signal sent to it: a
    // SIGKILL sent now is what ends it only if stop sent it nothing.
    ::kill(static_cast<pid_t>(other.processId()), SIGKILL);
    ASSERT_TRUE(other.waitForFinished(int(testsupport::kGenerousTimeout.count())));
    EXPECT_EQ(other.exitStatus(), QProcess::CrashExit);
    // For a process ended by a signal, Qt on Unix reports the signal number as the exit code. An
    // earlier SIGTERM from stop would show up here as 15 instead of 9.
    EXPECT_EQ(other.exitCode(), SIGKILL);
}

TEST_F(StandinBackendTest, AMissingProgramIsAMissingService) {
    settings->setValue("ServiceControl/standinProgram", dir.filePath("no-such-program"));
    // Replaces the backend from SetUp with one created from the changed settings.
    svc::setBackend(svc::createBackend(*settings));
    testsupport::qt::ModalAnswerer closer;
    closer.reject();
    svc::start();
    EXPECT_EQ(firstLogLine(log),
              "Error connecting to background service. Code: 1060 Message: The "
              "stand-in program " +
                  dir.filePath("no-such-program").toStdString() + " is not installed\n");
    EXPECT_EQ(closer.shown().size(), 1u);
    EXPECT_EQ(runningPid(), 0);
}

}  // namespace
