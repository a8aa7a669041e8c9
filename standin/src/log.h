#pragma once

#include <string>

namespace standin {

// Writes one line "brindlex-standin: TEXT" to standard error, in one write
// so lines of different threads do not mix.
void logLine(const std::string& text);

}  // namespace standin
