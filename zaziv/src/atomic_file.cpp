#include <zaziv/atomic_file.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file_private.h"
#include "file_descriptor_buffer.h"
#include "interrupt_cleanup.h"
#include "signal_block.h"

namespace LibZaziv {

namespace {

std::atomic<bool> unnamedAllowed{true};

// Symbolic links followed at most this often, as the system itself does.
constexpr int kMaxLinks = 40;

// The file a path finally leads to: every symbolic link of its last part
// followed (a link to a file that does not exist yet leads to that file).
int resolveLinks(std::string path, std::string* target) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = path;
            return 0;
        }
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
        const std::string to(link.data(), static_cast<std::size_t>(n));
        if (to.empty()) return ENOENT;
        if (to[0] == '/') {
            path = to;
        } else {
            const std::size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
        }
    }
    return ELOOP;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A short name that is free in `folder` at the moment: a target name of up
// to the system's limit still leaves room for it.
std::string temporaryName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    const unsigned long long mix =
        static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<unsigned long long>(::getpid()) << 20) ^ (counter.fetch_add(1) * 2654435761u);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/.save-";
    unsigned long long rest = mix;
    for (int i = 0; i < 6; ++i) {
        name += kLetters[rest % 36];
        rest /= 36;
    }
    return name;
}

}  // namespace

void allowUnnamedTemporaryFiles(bool allowed) { unnamedAllowed = allowed; }

struct AtomicFile::Private {
    enum Kind {
        kNone,
        kUnnamed,  // O_TMPFILE, linked under the target's name at the end
        kNamed,    // a short temporary name, renamed at the end
        kDirect,   // a device or FIFO, written as it is
        kInPlace,  // the target itself, overwritten and cut to length
    };

    Kind kind = kNone;
    std::string target;
    std::string temporary;  // kNamed
    int cleanupSlot = -1;   // kNamed
    int fd = -1;
    int error = 0;
    bool committed = false;
    FileDescriptorBuffer buffer;
    std::ostream stream{&buffer};

    void fail(int number) {
        if (error == 0) error = number != 0 ? number : EIO;
    }

    void open(const std::string& path);
    bool openUnnamed(const std::string& folder);
    bool openNamed(const std::string& folder);
    void keepOwnerAndMode(const struct stat& previous);
    bool commitTemporary();
    void discardTemporary();
};

void AtomicFile::Private::open(const std::string& path) {
    if (path.empty()) {
        fail(ENOENT);
        return;
    }
    if (const int failed = resolveLinks(path, &target)) {
        fail(failed);
        return;
    }
    struct stat previous;
    const bool exists = ::stat(target.c_str(), &previous) == 0;
    if (exists && S_ISDIR(previous.st_mode)) {
        fail(EISDIR);
        return;
    }
    if (exists && !S_ISREG(previous.st_mode)) {
        // Renaming over a device node or FIFO would replace it by a plain
        // file; such targets take the data themselves.
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            fail(errno);
            return;
        }
        kind = kDirect;
        buffer.attach(fd);
        return;
    }

    const std::string folder = folderOf(target);
    if (!openUnnamed(folder) && !openNamed(folder)) {
        const int cause = error;
        // A writable file in a folder that is not: overwrite it in place.
        if (exists && (cause == EACCES || cause == EPERM)) {
            fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0) {
                error = 0;
                kind = kInPlace;
                buffer.attach(fd);
            }
        }
        return;
    }
    if (exists) keepOwnerAndMode(previous);
    buffer.attach(fd);
}

bool AtomicFile::Private::openUnnamed(const std::string& folder) {
    if (!unnamedAllowed) return false;
    // Linking the file in at the end goes through its /proc entry.
    static const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    if (!haveProc) return false;
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        kind = kUnnamed;
        return true;
    }
    // File systems without unnamed files take the named path; every other
    // failure (no such folder, no permission) is final.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    fail(errno);
    return false;
}

bool AtomicFile::Private::openNamed(const std::string& folder) {
    if (error != 0) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(folder);
        SignalBlock block;
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            temporary = name;
            cleanupSlot = InterruptCleanup::add(temporary);
            kind = kNamed;
            return true;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
    return false;
}

void AtomicFile::Private::keepOwnerAndMode(const struct stat& previous) {
    struct stat now;
    if (::fstat(fd, &now) == 0 &&
        (now.st_uid != previous.st_uid || now.st_gid != previous.st_gid)) {
        // Only the owner's privileges allow this; otherwise the file
        // becomes the saver's, as any new file would.
        const int ignored = ::fchown(fd, previous.st_uid, previous.st_gid);
        (void)ignored;
    }
    ::fchmod(fd, previous.st_mode & 07777);
}

bool AtomicFile::Private::commitTemporary() {
    if (::fsync(fd) != 0) {
        fail(errno);
        return false;
    }
    // No signal may end the process between naming the file and moving it
    // over the target, or the name would be left behind.
    SignalBlock block;
    std::string named = temporary;
    if (kind == kUnnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && named.empty(); ++attempt) {
            const std::string candidate = temporaryName(folderOf(target));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                named = candidate;
            } else if (errno != EEXIST) {
                fail(errno);
                return false;
            }
        }
        if (named.empty()) {
            fail(EEXIST);
            return false;
        }
    }
    if (std::rename(named.c_str(), target.c_str()) != 0) {
        fail(errno);
        ::unlink(named.c_str());
        InterruptCleanup::remove(cleanupSlot);
        cleanupSlot = -1;
        temporary.clear();
        return false;
    }
    InterruptCleanup::remove(cleanupSlot);
    cleanupSlot = -1;
    temporary.clear();
    return true;
}

void AtomicFile::Private::discardTemporary() {
    if (temporary.empty()) return;
    SignalBlock block;
    ::unlink(temporary.c_str());
    InterruptCleanup::remove(cleanupSlot);
    cleanupSlot = -1;
    temporary.clear();
}

AtomicFile::AtomicFile(const std::string& path) : d(new Private) { d->open(path); }

AtomicFile::~AtomicFile() {
    if (d->fd >= 0) {
        d->buffer.attach(-1);
        ::close(d->fd);
    }
    if (!d->committed) d->discardTemporary();
}

bool AtomicFile::isOpen() const { return d->kind != Private::kNone; }

std::ostream& AtomicFile::stream() { return d->stream; }

int AtomicFile::error() const { return d->error; }

bool AtomicFile::commit() {
    if (d->kind == Private::kNone || d->committed) return false;
    d->stream.flush();
    if (d->buffer.error() != 0 || !d->stream.good()) {
        d->fail(d->buffer.error());
        return false;
    }
    bool ok = true;
    switch (d->kind) {
        case Private::kUnnamed:
        case Private::kNamed:
            ok = d->commitTemporary();
            break;
        case Private::kInPlace:
            if (::ftruncate(d->fd, static_cast<off_t>(d->buffer.written())) != 0 ||
                ::fsync(d->fd) != 0) {
                d->fail(errno);
                ok = false;
            }
            break;
        case Private::kDirect:
        case Private::kNone:
            break;
    }
    d->buffer.attach(-1);
    if (::close(d->fd) != 0 && ok) {
        d->fail(errno);
        ok = false;
    }
    d->fd = -1;
    if (!ok) return false;
    d->committed = true;
    return true;
}

}  // namespace LibZaziv
