/*
 * Estimates how much file data the process has read: the bytes its read calls returned, plus a
 * page for each page fault, which brings in reads through memory maps. A FileReads keeps that sum
 * from its construction, and bytesSince() gives the growth since.
 */
#include <testsupport/file_reads.h>

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uint64_t kUnknown = ~uint64_t{0};

uint64_t bytesReadByCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return kUnknown;
}

// Counts faults of ordinary memory too, so the sum can exceed what was really read from files.
uint64_t bytesOfPageFaults() {
    struct rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    return uint64_t(usage.ru_minflt + usage.ru_majflt) * uint64_t(page > 0 ? page : 4096);
}

uint64_t bytesSoFar() { return bytesReadByCalls() + bytesOfPageFaults(); }

}  // namespace

FileReads::FileReads() : start_(bytesSoFar()) {}

bool FileReads::available() { return bytesReadByCalls() != kUnknown; }

uint64_t FileReads::bytesSince() const {
    const uint64_t now = bytesSoFar();
    return now > start_ ? now - start_ : 0;
}

std::string writeSparseFile(const std::string& path, const std::string& head, uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0;
    if (written && !head.empty()) {
        written = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
    }
    // The part behind the head becomes a hole that reads as zeros; a size below the head's length
    // cuts the head.
    if (written) written = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (fd >= 0) ::close(fd);
    if (!written) throw std::runtime_error("cannot write the sparse file " + path);
    return path;
}

}  // namespace testsupport
