/*
 * Takes a short prefix of a file and its size, and judges from these whether the file may be a zip
 * archive or an STL mesh. Check the read flag first, since a head that could not be read has no
 * bytes and fails the zip test like any other file.
 */
#include "file_head.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LibZaziv {

namespace {

constexpr std::size_t kStlHeader = 84;
constexpr uint64_t kStlRecord = 50;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

FileHead readFileHead(const std::string& path) {
    FileHead head;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return head;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[FileHead::kLength];
        std::size_t length = 0;
        // One read may return less than asked, so go on until the buffer is full, the file ends or
        // an error occurs.
        while (length < sizeof buffer) {
            const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
            if (got <= 0) break;
            length += static_cast<std::size_t>(got);
        }
        head.size = static_cast<uint64_t>(info.st_size);
        head.bytes.assign(buffer, length);
        // A 120-byte file must yield all 120 bytes, a longer one the full 200.
        head.read = length == sizeof buffer || length == head.size;
    }
    ::close(fd);
    return head;
}

uint32_t littleEndian32(const char* p) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

bool startsWithSolid(const char* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size && isBlank(data[i])) ++i;
    return size - i >= 5 && std::memcmp(data + i, "solid", 5) == 0;
}

bool canBeZip(const FileHead& head) {
    const std::string& b = head.bytes;
    return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' &&
           ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6));
}

bool canBeStl(const char* head, std::size_t headLength, uint64_t size) {
    // The 64-bit record size keeps large counts from wrapping; two facets give 84 + 2 * 50 = 184.
    if (headLength >= kStlHeader && kStlHeader + kStlRecord * littleEndian32(head + 80) == size) {
        return true;
    }
    if (startsWithSolid(head, headLength)) return true;
    // Blanks beyond the head may still lead to "solid".
    std::size_t i = 0;
    while (i < headLength && isBlank(head[i])) ++i;
    // An entirely blank file that fits in the head is rejected.
    return i == headLength && size > headLength;
}

}  // namespace LibZaziv
