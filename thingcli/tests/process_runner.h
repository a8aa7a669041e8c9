#pragma once

#include <string>
#include <vector>

// Runs a program to its end in a working folder and collects what it wrote.
struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // A file that takes standard output instead of `out` (such as /dev/full).
    std::string standardOutput;
    // The largest file the program may write (it gets EFBIG beyond); 0: no limit.
    unsigned long fileSizeLimit = 0;
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, const std::string& scratchFolder,
                         const ProcessOptions& options = {});
