/*
 * Finds the folder of the programs under test; a non-empty SUITE_BIN_DIR overrides the built-in
 * default.
 */
#include <testsupport/program_folder.h>

#include <cstdlib>

namespace testsupport {

std::string programFolder() {
    if (const char* dir = std::getenv("SUITE_BIN_DIR"); dir && *dir) return dir;
    return SUITE_DEFAULT_BIN_DIR;
}

}  // namespace testsupport
