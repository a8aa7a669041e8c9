#include "atomic_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LibZaziv {

namespace {

// The permissions a newly created file gets: 0666 less the umask.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path, std::ios::openmode mode) : path_(path) {
    std::vector<char> name(path.begin(), path.end());
    static const char kSuffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), kSuffix, kSuffix + sizeof kSuffix);
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    temporaryPath_ = name.data();
    // Keep the permissions of the file being replaced, else the usual ones.
    struct stat existing;
    const mode_t mode_bits =
        ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    fchmod(fd, mode_bits);
    ::close(fd);
    stream_.open(temporaryPath_, mode | std::ios::out | std::ios::trunc);
    if (!stream_.is_open()) {
        std::remove(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (!committed_ && !temporaryPath_.empty()) {
        stream_.close();
        std::remove(temporaryPath_.c_str());
    }
}

bool AtomicFile::isOpen() const { return !temporaryPath_.empty(); }

std::ostream& AtomicFile::stream() { return stream_; }

bool AtomicFile::commit() {
    if (temporaryPath_.empty() || committed_) return false;
    stream_.flush();
    const bool written = stream_.good();
    stream_.close();
    if (!written || stream_.fail()) return false;
    // Make the data durable before the rename makes it visible.
    const int fd = ::open(temporaryPath_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return false;
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace LibZaziv
