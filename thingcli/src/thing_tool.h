#pragma once

namespace thingcli {

// Exit codes of the tool; scripts rely on them.
enum ExitCode {
    kSuccess = 0,
    kBadCommandLine = 1,
    kExtractAndAdd = 2,
    kArgumentMissing = 3,
    kTooManyArguments = 4,
    kInputUnreadable = 5,
    kOutputUnwritable = 6,
    kStlUnreadable = 7,
    kStlUnwritable = 8,
    kUnexpected = 9,
};

// Runs the tool on the process's command line (program name included) and
// returns the exit code. Exceptions other than the thing library's
// input/output errors leave it.
int run(int argc, char** argv);

}  // namespace thingcli
