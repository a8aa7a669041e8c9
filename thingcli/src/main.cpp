#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "thing_tool.h"

namespace {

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
