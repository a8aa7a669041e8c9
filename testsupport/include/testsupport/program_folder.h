#pragma once

#include <string>

namespace testsupport {

// The folder of the suite's programs: $SUITE_BIN_DIR, which the test runner
// sets, else the build tree's.
std::string programFolder();

}  // namespace testsupport
