#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LoomsteadApplication;
class LoomsteadWindow;

namespace testsupport {
class ScopedEnv;
}

namespace apptest {

// The X display of the test run shown while the object lives. The windows of
// the programs hold 3D views, so an application object connects to the
// display while it is made; the test's home hides the display otherwise.
class ShownDisplay {
public:
    ShownDisplay();
    ~ShownDisplay();
    ShownDisplay(const ShownDisplay&) = delete;
    ShownDisplay& operator=(const ShownDisplay&) = delete;

private:
    std::unique_ptr<testsupport::ScopedEnv> env_;
};

// The printing program's application object for one test, built as the
// program builds it (UTF-8 locale codec, the client library initialised) in
// the test's home, connecting to `address`. The update check is skipped
// unless the test asks for it. When it goes, the windows still open are
// closed and deleted before the application object.
//
// Test programs that use it link suite_test_support_qt_tools, not
// suite_test_support_qt: the application object is theirs.
class ApplicationUnderTest {
public:
    enum class UpdateCheck { Skip, Run };

    explicit ApplicationUnderTest(const std::string& address,
                                  UpdateCheck updateCheck = UpdateCheck::Skip);
    ~ApplicationUnderTest();
    ApplicationUnderTest(const ApplicationUnderTest&) = delete;
    ApplicationUnderTest& operator=(const ApplicationUnderTest&) = delete;

    LoomsteadApplication& operator*() { return *app_; }
    LoomsteadApplication* operator->() { return app_.get(); }

private:
    std::unique_ptr<LoomsteadApplication> app_;
};

// Prepares the process as the program's start does before it builds the
// application object.
void prepareProcess();

// The editor windows that are open, in no particular order.
QList<LoomsteadWindow*> editorWindows();

// Runs the event loop until the program's windows have every file they
// asked for in their scenes (or showed why not); false when the time ran out
// first or there is no program's application object.
bool waitForLoadedFiles();

// Closes every window that is shown and deletes what waits for deletion.
void closeAllWindows();

// The text of the newest log file of the program in the test's home ("" when
// there is none).
std::string logFileText();

// For tests of the whole program: `atStart` runs while the next application
// object is being made (to prepare answers to the dialogs of the start-up),
// `inEventLoop` once the program's own event loop runs (after the start-up
// and its dialogs) with no modal dialog open (to look at the windows and
// close them).
void whenProgramRuns(std::function<void()> atStart, std::function<void()> inEventLoop);

// Runs the program's main function in this process with the arguments (the
// program's name is put first) and the actions of whenProgramRuns; returns
// its exit code. As in a new process, the log keeps what comes before the
// log file, at the default threshold.
int runLoomsteadMain(const std::vector<std::string>& arguments, std::function<void()> atStart,
                     std::function<void()> inEventLoop);

// The same for another graphical program's main function, named
// `programName`; `startUpDone` tells when its start-up is over (the printing
// program's check when empty).
int runProgramMain(int (*programMain)(int, char**), const std::string& programName,
                   const std::vector<std::string>& arguments, std::function<void()> atStart,
                   std::function<void()> inEventLoop, std::function<bool()> startUpDone);

}  // namespace apptest
