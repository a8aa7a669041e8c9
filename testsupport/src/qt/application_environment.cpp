// The one application object of a Qt test program, made before the first
// test and kept to the end: widgets and contexts of the tests may outlive any
// fixture. The program runs in a home folder of its own. Compiled into every
// test program that links suite_test_support_qt.
#include <testsupport/qt/x_server.h>
#include <testsupport/scoped_home.h>

#include <brindlex/log.h>

#include <QApplication>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <errno.h>

namespace {

// Where the brindlex log goes between captures: nowhere.
class QuietLog : public brindlex::Log {
public:
    std::ostream& append(const Metadata&) override { return nullStream(); }
};

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Nothing a test does reaches the user's own home: Qt reads the
        // folders of its settings and caches once, so this comes first.
        static const testsupport::ScopedHome home;
        // The X server check fails the run before the first test; Qt would
        // abort or crash without one.
        if (testsupport::qt::xServerMissing()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        static QuietLog* quiet = new QuietLog;
        brindlex::Log::setGlobalLog(quiet, brindlex::Log::NO_FLUSH);
    }
};

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak suppressions name the functions of Qt and the font libraries that
// keep their start-up allocations; those libraries are built without frame
// pointers, so only whole allocation stacks reach those names.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
