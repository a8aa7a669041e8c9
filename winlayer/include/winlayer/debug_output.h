#pragma once

#include <string>
#include <vector>

// The debugger's output: what a module sends there is kept in memory (the
// latest lines) for tests to read through DebugOutput.
void OutputDebugStringW(const char16_t* text);

namespace winlayer {

class DebugOutput {
public:
    static void reset();
    // The texts sent, oldest first, as UTF-8.
    static std::vector<std::string> texts();
};

}  // namespace winlayer
