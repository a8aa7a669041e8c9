#include "import_budget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zaziv/memory_error.h>

#include "file_head.h"

namespace LibZaziv {

namespace {

constexpr std::size_t kBinaryHeader = 84;
constexpr std::size_t kBinaryRecord = 50;

// Peak memory of an import per triangle beyond the file image: the reader
// library's scene, the joined corner list, the mesh kernel's surface and the
// final triangle list, as measured on one closed surface of two million
// triangles. Meshes of many small parts take up to four times as much, but
// the triangle count does not tell them apart: the estimate is the least
// any mesh of that size needs, so nothing that would fit is refused.
constexpr uint64_t kBytesPerTriangle = 240;
// The mesh kernel's share: per triangle of a part (its faces, edges and
// corners), and per part (the kernel's property arrays of every mesh), as
// measured on a million loose triangles and on parts of two.
constexpr uint64_t kPartBytesPerTriangle = 200;
constexpr uint64_t kBytesPerPart = 3500;
// Below this an import is not worth the look-up.
constexpr uint64_t kAlwaysFits = uint64_t{64} << 20;

uint64_t occurrences(const char* data, std::size_t size, const char* word) {
    const std::size_t length = std::strlen(word);
    uint64_t count = 0;
    const char* end = data + size;
    for (const char* at = data; at < end;) {
        const void* hit = memmem(at, static_cast<std::size_t>(end - at), word, length);
        if (!hit) break;
        ++count;
        at = static_cast<const char*>(hit) + length;
    }
    return count;
}

// Triangles of the faces of an OBJ file: a face of n corners gives n - 2.
uint64_t objTriangles(const char* data, std::size_t size) {
    uint64_t triangles = 0;
    const char* end = data + size;
    for (const char* line = data; line < end;) {
        const char* next = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!next) next = end;
        const char* p = line;
        while (p < next && (*p == ' ' || *p == '\t')) ++p;
        if (p + 1 < next && *p == 'f' && (p[1] == ' ' || p[1] == '\t')) {
            uint64_t corners = 0;
            bool inWord = false;
            for (++p; p < next; ++p) {
                const bool space = *p == ' ' || *p == '\t' || *p == '\r';
                if (!space && !inWord) ++corners;
                inWord = !space;
            }
            if (corners > 2) triangles += corners - 2;
        }
        line = next + 1;
    }
    return triangles;
}

// A number of kilobytes from a "Name:   123 kB" line of a /proc file.
uint64_t kilobytesOf(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    const std::size_t length = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, length, key) == 0) {
            std::istringstream value(line.substr(length));
            uint64_t kilobytes = 0;
            if (value >> kilobytes) return kilobytes;
        }
    }
    return 0;
}

void checkFits(uint64_t needed, const std::string& name) {
    if (needed < kAlwaysFits) return;
    const uint64_t available = availableMemory();
    if (available != 0 && needed > available) throw MemoryError(name, needed, available);
}

std::string amount(uint64_t bytes) {
    char text[32];
    const double mib = static_cast<double>(bytes) / (1 << 20);
    if (mib >= 1024) {
        std::snprintf(text, sizeof text, "%.1f GiB", mib / 1024);
    } else {
        std::snprintf(text, sizeof text, "%.0f MiB", mib);
    }
    return text;
}

}  // namespace

uint64_t estimatedTriangleCount(const char* data, std::size_t size) {
    // A binary STL holds the records its header counts (a header of text
    // reads as a count far beyond any such file's size).
    if (size >= kBinaryHeader) {
        const uint64_t count = littleEndian32(data + 80);
        const uint64_t binarySize = kBinaryHeader + count * kBinaryRecord;
        if (binarySize == size || (binarySize < size && !startsWithSolid(data, size))) {
            return count;
        }
    }
    if (startsWithSolid(data, size)) return occurrences(data, size, "vertex") / 3;
    return objTriangles(data, size);
}

uint64_t estimatedImportBytes(uint64_t triangles) { return triangles * kBytesPerTriangle; }

uint64_t availableMemory() {
    uint64_t available = kilobytesOf("/proc/meminfo", "MemAvailable:") * 1024;
    if (available == 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) available = uint64_t(pages) * uint64_t(pageSize);
    }
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t used = kilobytesOf("/proc/self/status", "VmSize:") * 1024;
        const uint64_t left = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
        available = available == 0 ? left : std::min(available, left);
    }
    return available;
}

void checkImportFits(const char* data, std::size_t size, const std::string& name) {
    // The reader library copies the whole file image before parsing it.
    checkFits(estimatedImportBytes(estimatedTriangleCount(data, size)) + size, name);
}

void checkFileImportFits(const std::string& path, const std::string& name) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        void* image = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (image != MAP_FAILED) {
            try {
                checkImportFits(static_cast<const char*>(image), size, name);
            } catch (...) {
                ::munmap(image, size);
                ::close(fd);
                throw;
            }
            ::munmap(image, size);
        }
    }
    ::close(fd);
}

uint64_t estimatedPartsBytes(uint64_t triangles, uint64_t parts) {
    return triangles * kPartBytesPerTriangle + parts * kBytesPerPart;
}

void checkPartsFit(uint64_t triangles, uint64_t parts, const std::string& name) {
    checkFits(estimatedPartsBytes(triangles, parts), name);
}

MemoryError::MemoryError(const std::string& name, uint64_t neededBytes, uint64_t availableBytes)
    : name(name),
      neededBytes(neededBytes),
      availableBytes(availableBytes),
      message_("cannot import " + name + ": it needs about " + amount(neededBytes) +
               " of memory, " + amount(availableBytes) + " " +
               (availableBytes == 1 ? "is" : "are") + " available") {}

const char* MemoryError::what() const noexcept { return message_.c_str(); }

}  // namespace LibZaziv
