#pragma once

#include <string>
#include <vector>

// Runs a program to its end in a working folder and collects what it wrote.
struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::string& scratchFolder);
