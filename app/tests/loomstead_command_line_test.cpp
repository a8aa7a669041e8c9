// The printing program's command line: the usage text of --help, the options
// that count, the service address and the log threshold.
#include <app_support/program_home.h>
#include "shell/command_line.h"

#include <brindlex/log.h>

#include <testsupport/log_capture.h>
#include <testsupport/program_folder.h>
#include <testsupport/scoped_env.h>

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using suite::CommandLine;

namespace {

// An argument vector as main gets it, the program name first.
class Arguments {
public:
    // The pointers are taken only after the program name is inserted, because the insertion moves
    // the strings and would leave earlier pointers stale. A null pointer closes the list, as in
    // the argv of main.
    explicit Arguments(std::vector<std::string> arguments) : texts_(std::move(arguments)) {
        texts_.insert(texts_.begin(), "loomstead");
        for (std::string& text : texts_) pointers_.push_back(&text[0]);
        pointers_.push_back(nullptr);
    }
    // The closing null is not counted: the single argument "a.stl" gives a count of 2, program
    // name included.
    int count() const { return static_cast<int>(texts_.size()); }
    // The pointers reach into texts_, so they are valid only as long as this object lives. The
    // tests declare it before the CommandLine that reads them.
    char** vector() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Compared with the program's output as a whole, so each space and the final line break count.
const char kUsage[] =
    "USAGE: loomstead [options] [filenames]\n"
    "\n"
    "Options:\n"
    "  -h, --help Print usage and exit.\n"
    "  --socket=unix:/path/to/brindlex/socket\n"
    "           tcp:tcp-brindlex-address\n"
    "  --log-level={error|info|spam}\n"
    "\n"
    "Environmental variables:\n"
    "  BRINDLEX_SOCKET Path to brindlex socket, e.g.\n"
    "                  unix:/path/to/brindlexd.socket\n"
    "                  tcp:printhost.example:8080\n";

TEST(LoomsteadHelp, PrintsTheUsageAndEndsBeforeAnythingStarts) {
    // Help has to win from different places: before a file name, after an invalid log level whose
    // complaint must not appear, and with an argument that it does not need.
    const std::vector<QStringList> commandLines = {
        {"--help"}, {"-h"}, {"--help", "a.stl"}, {"--log-level=bogus", "--help"}, {"--help=x"},
    };
    for (const QStringList& arguments : commandLines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // A new home for each command line, so that a folder left by one run cannot affect the
        // check of the next.
        apptest::ProgramHome home;
        QProcess program;
        program.start(QString::fromStdString(testsupport::programFolder() + "/loomstead"),
                      arguments);
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // QProcess keeps the two output channels apart unless told otherwise, so the usage text is
        // proved to go to standard output and nothing to the error output.
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), kUsage);
        EXPECT_EQ(program.readAllStandardError().toStdString(), "");
        // No application object: no things folder, no log file.
        EXPECT_FALSE(QDir(home.thingsPath()).exists());
    }
}

TEST(LoomsteadCommandLine, OptionsCountOnlyBeforeTheFirstFileAndTheFirstOfEachCounts) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        // An empty string is a third state beside these: "--socket=" gives an argument of length
        // zero, while "--socket" gives none.
        std::optional<std::string> socket;  // nullopt: absent; "<null>": no argument
        std::optional<std::string> logLevel;
        std::vector<std::string> files;
    };
    // In {"a.stl", "--help"} the file ends the options, so "--help" becomes a second file. In
    // {"--", "--help"} the separator does the same but is not listed itself. A shortened or
    // unknown option such as "--sock=x" is dropped: it neither sets the socket nor counts as a
    // file.
    const std::vector<Case> cases = {
        {{}, false, std::nullopt, std::nullopt, {}},
        {{"a.stl", "b.zaziv"}, false, std::nullopt, std::nullopt, {"a.stl", "b.zaziv"}},
        {{"a.stl", "--help"}, false, std::nullopt, std::nullopt, {"a.stl", "--help"}},
        {{"--", "--help"}, false, std::nullopt, std::nullopt, {"--help"}},
        {{"--sock=x"}, false, std::nullopt, std::nullopt, {}},
        {{"--socket=tcp:h:1", "--socket=tcp:h:2"}, false, "tcp:h:1", std::nullopt, {}},
        {{"-s", "tcp:h:3", "x.stl"}, false, "tcp:h:3", std::nullopt, {"x.stl"}},
        {{"-stcp:h:4"}, false, "tcp:h:4", std::nullopt, {}},
        {{"--socket="}, false, "", std::nullopt, {}},
        {{"--socket"}, false, "<null>", std::nullopt, {}},
        {{"--log-level=spam", "-l", "error"}, false, std::nullopt, "spam", {}},
        {{"-l", "error", "c.obj"}, false, std::nullopt, "error", {"c.obj"}},
        {{"-x", "--unknown", "d.stl"}, false, std::nullopt, std::nullopt, {"d.stl"}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.arguments) trace += a + " ";
        SCOPED_TRACE(trace);
        Arguments arguments(c.arguments);
        // These are copies of the pointers, not of the texts, so the later comparison also notices
        // entries that were merely reordered.
        std::vector<char*> before(arguments.vector(), arguments.vector() + arguments.count());
        const CommandLine commandLine(arguments.count(), arguments.vector());

        ASSERT_FALSE(commandLine.failed());
        EXPECT_EQ(static_cast<bool>(commandLine.option(Help)), c.help);
        const option::Option& socket = commandLine.option(Socket);
        if (!c.socket) {
            EXPECT_FALSE(socket);
        } else {
            // An assertion, because the argument of an absent option must not be examined below.
            ASSERT_TRUE(socket);
            // A std::string cannot be built from a null pointer, so the missing argument is mapped
            // to the marker used in the table.
            EXPECT_EQ(socket.arg ? std::string(socket.arg) : std::string("<null>"), *c.socket);
        }
        const option::Option& level = commandLine.option(LogLevel);
        // The argument is used without a null check, so each case in the table that gives a log
        // level must also give it an argument.
        EXPECT_EQ(level ? std::optional<std::string>(level.arg) : std::nullopt, c.logLevel);
        std::vector<std::string> files;
        for (int i = 0; i < commandLine.parse().nonOptionsCount(); ++i) {
            files.push_back(commandLine.parse().nonOption(i));
        }
        EXPECT_EQ(files, c.files);
        // The program's own vector stays as it was, for Qt.
        EXPECT_EQ(std::vector<char*>(arguments.vector(), arguments.vector() + arguments.count()),
                  before);
    }
}

TEST(LoomsteadCommandLine, ServiceAddressComesFromTheOptionThenTheEnvironmentThenTheDefault) {
    struct Case {
        std::vector<std::string> arguments;
        // nullopt removes the variable, while an empty string sets it to nothing. The two lead to
        // different addresses.
        std::optional<std::string> environment;
        QString address;
        std::string logLine;
    };
    // Being present decides, not being non-empty. An empty variable still beats the default, and
    // "--socket=" beats "tcp:env:3" and yields an empty address. In the last case the two bytes c3
    // bc must arrive as one character, so the argument is read as UTF-8.
    const std::vector<Case> cases = {
        {{"--socket=unix:/tmp/s"},
         "tcp:env:1",
         "unix:/tmp/s",
         "Using address from option: unix:/tmp/s"},
        {{}, "tcp:env:1", "tcp:env:1", "Using address from environment: tcp:env:1"},
        {{}, "", "", "Using address from environment: "},
        {{}, std::nullopt, "tcp:localhost:9999", "Using default address: tcp:localhost:9999"},
        // An option without an argument counts as absent.
        {{"--socket"}, "tcp:env:2", "tcp:env:2", "Using address from environment: tcp:env:2"},
        {{"-s"}, std::nullopt, "tcp:localhost:9999", "Using default address: tcp:localhost:9999"},
        {{"--socket="}, "tcp:env:3", "", "Using address from option: "},
        {{"--socket=unix:/tmp/m\xc3\xbc"},
         std::nullopt,
         QString::fromUtf8("unix:/tmp/m\xc3\xbc"),
         "Using address from option: unix:/tmp/m\xc3\xbc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        testsupport::ScopedEnv env;
        // Each case sets or removes the variable itself, so a value from the surrounding
        // environment has no influence.
        if (c.environment) {
            env.set("BRINDLEX_SOCKET", *c.environment);
        } else {
            env.unset("BRINDLEX_SOCKET");
        }
        Arguments arguments(c.arguments);
        const CommandLine commandLine(arguments.count(), arguments.vector());
        // Started after parsing, so that the single expected message can only come from the
        // address lookup.
        testsupport::LogCapture log;
        EXPECT_EQ(brindlexSocketAddress(commandLine.option(Socket)), c.address);
        // The count is asserted first because the next lines read entry 0.
        ASSERT_EQ(log.count(), 1u) << log.text();
        EXPECT_EQ(log.entries()[0].severity, brindlex::Log::SPAM);
        EXPECT_EQ(log.messages()[0], c.logLine);
    }
}

TEST(LoomsteadCommandLine, LogLevelSetsTheThresholdOnlyForTheThreeExactNames) {
    struct Case {
        std::vector<std::string> arguments;
        brindlex::Log::Severity before;
        brindlex::Log::Severity after;
        std::string error;  // empty: nothing logged
    };
    // Valid names start from a different threshold, so the change can be seen. Rejected ones must
    // leave it alone: "INFO" starts from SPAM, and accepting it regardless of case would show as
    // INFO. An option without an argument changes nothing and logs nothing.
    const std::vector<Case> cases = {
        {{"--log-level=error"}, brindlex::Log::INFO, brindlex::Log::ERROR, ""},
        {{"--log-level=info"}, brindlex::Log::ERROR, brindlex::Log::INFO, ""},
        {{"--log-level=spam"}, brindlex::Log::INFO, brindlex::Log::SPAM, ""},
        {{"-l", "spam"}, brindlex::Log::ERROR, brindlex::Log::SPAM, ""},
        {{"--log-level=INFO"}, brindlex::Log::SPAM, brindlex::Log::SPAM, "Invalid log level INFO"},
        {{"--log-level="}, brindlex::Log::INFO, brindlex::Log::INFO, "Invalid log level "},
        {{"--log-level"}, brindlex::Log::ERROR, brindlex::Log::ERROR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        Arguments arguments(c.arguments);
        const CommandLine commandLine(arguments.count(), arguments.vector());
        testsupport::LogCapture log;
        // The threshold is global and keeps the value of the previous case, so each case sets its
        // own starting point.
        brindlex::Log::setGlobalLogThreshold(c.before);
        setLogThresholdFromOption(commandLine.option(LogLevel));
        EXPECT_EQ(brindlex::Log::globalLogThreshold(), c.after);
        if (c.error.empty()) {
            EXPECT_EQ(log.count(), 0u) << log.text();
        } else {
            // A rejected name is reported exactly once, as an error, with the text as the user
            // typed it. For "--log-level=" the message therefore ends in a space.
            ASSERT_EQ(log.count(), 1u) << log.text();
            EXPECT_EQ(log.entries()[0].severity, brindlex::Log::ERROR);
            EXPECT_EQ(log.messages()[0], c.error);
        }
    }
}

}  // namespace
