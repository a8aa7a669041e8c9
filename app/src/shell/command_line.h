#pragma once

#include <option/option.h>

#include <QString>

#include <memory>
#include <vector>

class LoomsteadApplication;

// The command line of the printing program:
//   loomstead [-h|--help] [--socket=<address>] [--log-level=<level>] [files...]

enum OptionIndex : unsigned { Unknown = 0, Help = 1, Socket = 2, LogLevel = 3 };

// Fill one row of the option table with the given index.
void helpOptionDescriptor(option::OptionDescriptor& row, unsigned index);
void socketOptionDescriptor(option::OptionDescriptor& row, unsigned index);
void logLevelOptionDescriptor(option::OptionDescriptor& row, unsigned index);
void environmentUsageDescriptor(option::OptionDescriptor& row, unsigned index);

// The whole table, ended by its end marker.
const option::OptionDescriptor* loomsteadOptions();

namespace suite {

// The parsed command line. The parse works on a copy of the argument
// pointers without the program name, so the vector itself is left as it is
// for Qt; the results point into the argument texts, which must outlive this
// object.
class CommandLine {
public:
    CommandLine(int argc, char** argv);

    bool failed() const { return parser.failed(); }
    const option::Option& option(OptionIndex index) const { return options[index]; }
    const option::Parser& parse() const { return parser; }

private:
    std::vector<const char*> arguments;
    std::unique_ptr<option::Option[]> options;
    std::unique_ptr<option::Option[]> buffer;
    option::Parser parser;
};

}  // namespace suite

// The service address: the option's argument, else the environment variable
// BRINDLEX_SOCKET (even when empty), else the client library's default. An
// option without an argument counts as absent.
QString brindlexSocketAddress(const option::Option& socketOption);

// Sets the log threshold from "error", "info" or "spam"; any other text is
// logged as an error and changes nothing, no text does nothing.
void setLogThresholdFromOption(const option::Option& logLevelOption);

// One editor window per file argument, in order; returns their number.
int openFileArguments(const option::Parser& parse, LoomsteadApplication& app);
