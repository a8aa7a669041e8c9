#pragma once

#include <zaziv/version.h>

#include <string>

// What the running program is: constants of the build, logged at start-up and
// shown by the about box and the what's-new dialog.

// 2.4.1.43.
Vantrell::Version applicationVersion();
// "2013-12-04 16:29:39".
std::string buildDate();
// The source revision the program was built from: 40 lower-case hexadecimal
// digits (all zeros for a build outside a repository).
std::string buildRevision();
// The toolchain text of the build; empty in this build.
std::string buildToolchain();
// One line per component of the suite: its name, its version, the source
// revision and a blank, lines joined by line feeds.
std::string componentVersions();
