/*
 * Replaces files so that a path holds either its old content or the complete new one, and makes up
 * the contents of sample toolpaths and firmware images.
 */
#include "file_output.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace standin {

void writeFileAtomically(const std::string& path, const std::string& content) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    std::string temporary = folder + ".standin-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    std::size_t at = 0;
    bool ok = true;
    while (ok && at < content.size()) {
        const ssize_t n = ::write(fd, content.data() + at, content.size() - at);
        // A short write continues where it stopped and an interrupted one is retried.
        ok = n > 0 || (n < 0 && errno == EINTR);
        at += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // Kept because close may change errno; a failed rename is read from errno itself, before
    // unlink can overwrite it.
    const int error = errno;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(ok ? errno : error);
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

std::string sampleToolpath(const std::string& kind) {
    // Bytes with a recognisable head; the simulated machines read nothing of it.
    std::string data = "STANDIN-" + kind + "\n";
    for (int i = 0; i < 64; ++i) {
        // Values wrap at 256, so 37 * 7 = 259 is stored as 3.
        data.push_back(static_cast<char>(i * 7));
    }
    return data;
}

std::string sampleFirmware(const std::string& machine, const std::string& version) {
    return ":020000040000FA\n; firmware " + version + " for " + machine +
           " (brindlex-standin)\n:00000001FF\n";
}

}  // namespace standin
