#pragma once

#include <QString>

#include <optional>

namespace suite {

class CommandLine;

// What both graphical programs do with their command line before they build
// the application object: a parse error ends with 1, --help prints the usage
// and ends with 0; otherwise the log level is applied and the service address
// worked out (the --socket value, else BRINDLEX_SOCKET, else the default; an
// option without a value counts as absent) and put in `address`. Returns the
// exit code when the program ends here, nothing when it goes on.
std::optional<int> readStartOptions(const CommandLine& commandLine, QString& address);

// The printing program from start to end: prepares the process, reads the
// command line, builds the application object, opens one editor window per
// file argument (else one empty window) and runs the event loop. Returns the
// exit code: 0 after --help; 1 for a command line that cannot be parsed, for
// a display without OpenGL 2.1 or later (told to the user before any window
// opens) or for an error that escaped; else the event loop's code. `argc` and
// `argv` reach Qt unchanged.
int loomsteadMain(int argc, char** argv);

}  // namespace suite
