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
    std::string temporary = folder + ".standin-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    std::size_t at = 0;
    bool ok = true;
    while (ok && at < content.size()) {
        const ssize_t n = ::write(fd, content.data() + at, content.size() - at);
        ok = n > 0 || (n < 0 && errno == EINTR);
        at += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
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
        data.push_back(static_cast<char>(i * 7));
    }
    return data;
}

std::string sampleStl() {
    // A binary STL of one tetrahedron.
    const float v[4][3] = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {0, 0, 20}};
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::string data(80, '\0');
    const char title[] = "brindlex-standin mesh";
    std::memcpy(data.data(), title, sizeof title - 1);
    const std::uint32_t count = 4;
    data.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& f : faces) {
        const float* a = v[f[0]];
        const float* b = v[f[1]];
        const float* c = v[f[2]];
        float n[3] = {(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                      (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                      (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& x : n) {
            x /= length;
        }
        data.append(reinterpret_cast<const char*>(n), 12);
        data.append(reinterpret_cast<const char*>(a), 12);
        data.append(reinterpret_cast<const char*>(b), 12);
        data.append(reinterpret_cast<const char*>(c), 12);
        data.append(2, '\0');
    }
    return data;
}

std::string samplePointCloud() {
    std::string text;
    char line[128];
    for (int i = 0; i < 36; ++i) {
        const double a = i * 3.14159265358979 / 18.0;
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.4f 0\n", 30.0 * std::cos(a),
                      30.0 * std::sin(a), 10.0, std::cos(a), std::sin(a));
        text += line;
    }
    return text;
}

std::string sampleFirmware(const std::string& machine, const std::string& version) {
    return ":020000040000FA\n; firmware " + version + " for " + machine +
           " (brindlex-standin)\n:00000001FF\n";
}

}  // namespace standin
