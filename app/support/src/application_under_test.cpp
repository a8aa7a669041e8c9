#include <app_support/application_under_test.h>

#include "core/user_folders.h"
#include "model/file_loader.h"
#include "shell/loomstead_application.h"
#include "shell/start_up.h"
#include "window/loomstead_window.h"

#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/firmware_upload/old_firmware_check.h>
#include <brindlex/brindlex.h>
#include <brindlex/in_memory_log.h>
#include <brindlex/log.h>

#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextCodec>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using suite::loomsteadMain;

namespace apptest {

namespace {

// What the program's first argument would be.
int argumentCount = 1;
char programName[] = "loomstead";
char* arguments[] = {programName, nullptr};

struct ProgramActions {
    std::function<void()> atStart;
    std::function<void()> inEventLoop;
    // Whether the start-up is over; the printing program's when empty.
    std::function<bool()> startUpDone;
};

bool loomsteadStartUpDone() {
    // The old-firmware check is the last thing the start-up sets up before
    // its loop runs.
    auto app = static_cast<LoomsteadApplication*>(QCoreApplication::instance());
    return app->widgetFactory()->findChild<brindlex::OldFirmwareCheck*>() != nullptr;
}

// The X display of the test run, read before any test's home hides it. The
// windows of the program hold 3D views, so the application object connects
// to the display while it is made; the display is hidden again right after,
// so that nothing later reaches the desktop session through it.
const std::optional<std::string> kRunDisplay = [] {
    const char* display = std::getenv("DISPLAY");
    return display ? std::optional<std::string>(display) : std::nullopt;
}();

std::unique_ptr<ShownDisplay>& displayForNextProgram() {
    static std::unique_ptr<ShownDisplay> display;
    return display;
}

ProgramActions& pendingActions() {
    static ProgramActions actions;
    return actions;
}

// Runs with every new application object, inside its constructor.
void startProgramActions() {
    displayForNextProgram().reset();
    ProgramActions actions = std::move(pendingActions());
    pendingActions() = ProgramActions();
    if (actions.atStart) actions.atStart();
    if (!actions.inEventLoop) return;
    // The program's own loop, not that of a dialog of its start-up.
    QTimer* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    std::function<bool()> startUpDone =
        actions.startUpDone ? actions.startUpDone : &loomsteadStartUpDone;
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, action = actions.inEventLoop, startUpDone] {
                         // A dialog's loop during the start-up is a loop too.
                         if (!startUpDone() || QThread::currentThread()->loopLevel() != 1 ||
                             QApplication::activeModalWidget()) {
                             return;
                         }
                         poll->stop();
                         poll->deleteLater();
                         action();
                     });
    poll->start();
}

}  // namespace

ShownDisplay::ShownDisplay() : env_(std::make_unique<testsupport::ScopedEnv>()) {
    if (kRunDisplay) env_->set("DISPLAY", *kRunDisplay);
}

ShownDisplay::~ShownDisplay() = default;

void prepareProcess() {
    static const bool once = [] {
        brindlex::Brindlex::initialize();
        qAddPreRoutine(&startProgramActions);
        return true;
    }();
    (void)once;
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

ApplicationUnderTest::ApplicationUnderTest(const std::string& address, UpdateCheck updateCheck) {
    prepareProcess();
    QSettings().setValue(QStringLiteral("skipUpdateCheck"), updateCheck == UpdateCheck::Skip);
    const ShownDisplay display;
    app_ = std::make_unique<LoomsteadApplication>(
        &argumentCount, arguments, QString::fromStdString(address), Vantrell::Version(2, 4, 1, 43));
}

ApplicationUnderTest::~ApplicationUnderTest() {
    closeAllWindows();
    app_.reset();
}

QList<LoomsteadWindow*> editorWindows() {
    QList<LoomsteadWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto window = qobject_cast<LoomsteadWindow*>(widget)) windows.append(window);
    }
    return windows;
}

bool waitForLoadedFiles() {
    auto* app = qobject_cast<LoomsteadApplication*>(QCoreApplication::instance());
    if (!app) return false;
    return testsupport::qt::waitUntil(
        [app] { return app->fileLoader()->pendingPaths().isEmpty(); });
}

void closeAllWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) widget->close();
    }
    // The windows delete themselves once closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string logFileText() {
    QDir logs(thingsDirectoryAbsolutePath() + QStringLiteral("/Logs"));
    const QStringList files = logs.entryList({QStringLiteral("Loomstead-*.log")}, QDir::Files,
                                             QDir::Name | QDir::Reversed);
    if (files.isEmpty()) return std::string();
    QFile file(logs.filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
}

void whenProgramRuns(std::function<void()> atStart, std::function<void()> inEventLoop) {
    prepareProcess();
    pendingActions() = ProgramActions{std::move(atStart), std::move(inEventLoop)};
    displayForNextProgram() = std::make_unique<ShownDisplay>();
}

int runLoomsteadMain(const std::vector<std::string>& arguments, std::function<void()> atStart,
                     std::function<void()> inEventLoop) {
    return runProgramMain(&loomsteadMain, "loomstead", arguments, std::move(atStart),
                          std::move(inEventLoop), nullptr);
}

int runProgramMain(int (*programMain)(int, char**), const std::string& programName,
                   const std::vector<std::string>& arguments, std::function<void()> atStart,
                   std::function<void()> inEventLoop, std::function<bool()> startUpDone) {
    std::vector<std::string> texts = arguments;
    texts.insert(texts.begin(), programName);
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(&text[0]);
    argv.push_back(nullptr);

    // The logs stay while the process runs: the program's log refers to
    // them to the end.
    static std::vector<std::unique_ptr<brindlex::InMemoryLog>> startLogs;
    startLogs.push_back(std::make_unique<brindlex::InMemoryLog>());
    brindlex::Log::setGlobalLog(startLogs.back().get(), brindlex::Log::NO_FLUSH);
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::INFO);
    whenProgramRuns(std::move(atStart), std::move(inEventLoop));
    pendingActions().startUpDone = std::move(startUpDone);
    return programMain(static_cast<int>(texts.size()), argv.data());
}

}  // namespace apptest
