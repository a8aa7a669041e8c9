/*
 * Describes the program's options in one static table, parses the arguments against it and turns
 * the results into actions. CommandLine holds the parse together with the arrays it writes to; the
 * free functions then take single options or the parser from it to choose the service address, set
 * the log threshold and open the files. They keep no state of their own.
 */
#include "shell/command_line.h"

#include "shell/loomstead_application.h"

#include <brindlex/address.h>
#include <brindlex/log.h>

#include <QByteArray>
#include <QtGlobal>

void helpOptionDescriptor(option::OptionDescriptor& row, unsigned index) {
    row = {index, 0, "h", "help", option::acceptNoArgument, "  -h, --help \tPrint usage and exit."};
}

void socketOptionDescriptor(option::OptionDescriptor& row, unsigned index) {
    row = {index,
           0,
           "s",
           "socket",
           option::acceptAnyArgument,
           "  --socket=unix:/path/to/brindlex/socket\n           tcp:tcp-brindlex-address"};
}

// The level names in this help text must match the ones that setLogThresholdFromOption() compares
// with.
void logLevelOptionDescriptor(option::OptionDescriptor& row, unsigned index) {
    row = {
        index, 0, "l", "log-level", option::acceptAnyArgument, "  --log-level={error|info|spam}"};
}

void environmentUsageDescriptor(option::OptionDescriptor& row, unsigned index) {
    row = {index,
           0,
           "",
           "",
           option::acceptNoArgument,
           "\nEnvironmental variables:\n"
           "  BRINDLEX_SOCKET Path to brindlex socket, e.g.\n"
           "                  unix:/path/to/brindlexd.socket\n"
           "                  tcp:printhost.example:8080"};
}

// The table is built once, on the first call, and lives until the program ends, so the returned
// pointer may be kept. CommandLine::option() looks results up by OptionIndex, so each option's row
// must carry its own index.
const option::OptionDescriptor* loomsteadOptions() {
    static const auto table = [] {
        struct Table {
            option::OptionDescriptor rows[6];
        } t{};
        // This row and the last text row have no option names. They only add text to the usage
        // message and share the index Unknown.
        t.rows[0] = {Unknown,
                     0,
                     "",
                     "",
                     option::acceptNoArgument,
                     "USAGE: loomstead [options] [filenames]\n\nOptions:"};
        helpOptionDescriptor(t.rows[1], Help);
        socketOptionDescriptor(t.rows[2], Socket);
        logLevelOptionDescriptor(t.rows[3], LogLevel);
        environmentUsageDescriptor(t.rows[4], Unknown);
        t.rows[5] = {0, 0, nullptr, nullptr, nullptr, nullptr};
        return t;
    }();
    return table.rows;
}

suite::CommandLine::CommandLine(int argc, char** argv) {
    // Without the program name.
    if (argc > 1) arguments.assign(argv + 1, argv + argc);
    // With the arguments "loomstead -h a" the count is 2. With no arguments the vector stays empty
    // and the count is 0.
    const int count = static_cast<int>(arguments.size());
    const option::OptionDescriptor* table = loomsteadOptions();
    // The parser writes into arrays supplied by its caller, so their sizes are worked out first.
    // Both calls must get the same flag, table and arguments, or the arrays may not fit the parse.
    const option::Stats stats(false, table, count, arguments.data());
    options.reset(new option::Option[stats.resultSize]);
    buffer.reset(new option::Option[stats.bufferSize]);
    parser.parse(false, table, count, arguments.data(), options.get(), buffer.get());
}

QString brindlexSocketAddress(const option::Option& socketOption) {
    // qgetenv() returns an empty array for an unset variable and for an empty one, so whether it
    // is set is asked separately. The chosen address is passed on without being checked here.
    const QByteArray environment = qgetenv("BRINDLEX_SOCKET");
    const bool inEnvironment = qEnvironmentVariableIsSet("BRINDLEX_SOCKET");
    if (socketOption && socketOption.arg != nullptr) {
        BRINDLEX_LOG_SPAM << "Using address from option: " << socketOption.arg << std::endl;
        return QString::fromLocal8Bit(socketOption.arg);
    }
    if (inEnvironment) {
        BRINDLEX_LOG_SPAM << "Using address from environment: " << environment.toStdString()
                          << std::endl;
        return QString::fromLocal8Bit(environment);
    }
    BRINDLEX_LOG_SPAM << "Using default address: "
                      << brindlex::Address::defaultAddress()->toString() << std::endl;
    return QString::fromStdString(brindlex::Address::defaultAddress()->toString());
}

// The comparison is exact and case-sensitive: "info" sets the threshold, while "Info" is reported
// as invalid.
void setLogThresholdFromOption(const option::Option& logLevelOption) {
    if (logLevelOption.arg == nullptr) return;
    const std::string level = logLevelOption.arg;
    if (level == "error") {
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::ERROR);
    } else if (level == "info") {
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::INFO);
    } else if (level == "spam") {
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::SPAM);
    } else {
        BRINDLEX_LOG_ERROR << "Invalid log level " << level << std::endl;
    }
}

// While the service is not connected, createEditor() shows a modal message, so the next file waits
// until that box is closed. With no file arguments no window is opened and 0 is returned.
int openFileArguments(const option::Parser& parse, LoomsteadApplication& app) {
    for (int i = 0; i < parse.nonOptionsCount(); ++i) {
        app.createEditor(QString::fromLocal8Bit(parse.nonOption(i)));
    }
    return parse.nonOptionsCount();
}
