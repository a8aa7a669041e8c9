/*
 * Writes prefixed log lines straight to the standard error descriptor, unbuffered.
 */
#include "log.h"

#include <unistd.h>

namespace standin {

void logLine(const std::string& text) {
    const std::string line = "brindlex-standin: " + text + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace standin
