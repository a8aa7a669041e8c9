#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include <malloc.h>

#include "thing_tool.h"

namespace {

// The tool makes one archive and exits, in steps that each free large arrays
// before the next takes as much again (the reader's scene, the joined
// triangles, the mesh kernel's parts, the STL records): freed memory stays
// with the process for the next step instead of going back to the system
// and being faulted in again page by page, which took a third of the time.
void keepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

// Whatever went to standard output must have arrived: a full disk or a
// closed pipe behind it is a failure too.
int checkStandardOutput(int code) {
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good()) {
        return code;
    }
    const int cause = errno;
    std::cerr << "failed to write standard output\n";
    if (cause != 0) {
        std::cerr << std::strerror(cause) << "\n";
    }
    return code != thingcli::kSuccess ? code : thingcli::kStlUnwritable;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemory();
    int code = thingcli::kUnexpected;
    try {
        code = thingcli::run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "unexpected exception: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "really unexpected exception\n";
    }
    return checkStandardOutput(code);
}
