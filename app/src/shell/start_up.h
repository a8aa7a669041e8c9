#pragma once

namespace suite {

// The printing program from start to end: prepares the process, reads the
// command line, builds the application object, opens one editor window per
// file argument (else one empty window) and runs the event loop. Returns the
// exit code: 0 after --help; 1 for a command line that cannot be parsed, for
// a display without OpenGL 2.1 or later (told to the user before any window
// opens) or for an error that escaped; else the event loop's code. `argc` and
// `argv` reach Qt unchanged.
int loomsteadMain(int argc, char** argv);

}  // namespace suite
