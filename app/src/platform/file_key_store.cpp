/*
 * Keeps a 256-bit key in a file and checks the file's type, owner and permissions each time it is
 * read. A request for the key first prepares the folder if creating is allowed, then tries to
 * read, and only when the file is missing writes random bytes and reads them back. Reading back
 * makes processes that start together agree on the key that was stored first. The object itself
 * remembers only the folder, not the key.
 */
#include "platform/file_key_store.h"

#include "platform/aes_gcm.h"

#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file holds exactly this many raw bytes, without any header or encoding.
constexpr int kKeySize = 32;
const char kKeyFileName[] = "user-data.key";

// Takes the reason from errno, so it must be called before another system call can overwrite it.
std::string systemError(const std::string& what, const QString& path) {
    return what + " " + QDir::toNativeSeparators(path).toStdString() + ": " + std::strerror(errno);
}

// Owns a descriptor and closes it on every way out, exceptions included; the negative result of a
// failed open is left alone. Copying is deleted because two owners would close the same number
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Creates the folder with its parents and makes it owner-only.
void prepareFolder(const QString& folder) {
    // mkpath also succeeds when the folder already exists, which is why type, owner and mode are
    // examined afterwards.
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error("cannot create the key folder " +
                                 QDir::toNativeSeparators(folder).toStdString());
    }
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test below.
    if (::lstat(path.constData(), &info) != 0) {
        throw std::runtime_error(systemError("cannot read the key folder", folder));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw std::runtime_error("the key folder " +
                                 QDir::toNativeSeparators(folder).toStdString() +
                                 " is not a folder of this user");
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        throw std::runtime_error(systemError("cannot make the key folder owner-only", folder));
    }
}

// The key of an existing file; an empty array when there is no file.
QByteArray readKey(const QString& filePath) {
    const QByteArray path = QFile::encodeName(filePath);
    // O_NOFOLLOW makes the open fail when the file name is a symbolic link, and O_CLOEXEC keeps
    // the descriptor from programs started later.
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        // Only a missing file means that there is no key yet. Other failures throw, so an
        // unreadable key is not mistaken for an absent one.
        if (errno == ENOENT) {
            return QByteArray();
        }
        throw std::runtime_error(systemError("cannot open the key file", filePath));
    }
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the checks concern the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0) {
        throw std::runtime_error(systemError("cannot read the key file", filePath));
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        throw std::runtime_error("the key file " +
                                 QDir::toNativeSeparators(filePath).toStdString() +
                                 " is not a file of this user");
    }
    // Tests the group and other bits: 0640 leaves 0040 and is corrected, while 0600 and 0400 leave
    // 0 and pass.
    if ((info.st_mode & 0077) != 0) {
        BRINDLEX_LOG_ERROR << "The key file " << QDir::toNativeSeparators(filePath).toStdString()
                           << " was open to other users; it is owner-only again" << std::endl;
        if (::fchmod(file.get(), 0600) != 0) {
            throw std::runtime_error(systemError("cannot make the key file owner-only", filePath));
        }
    }
    // One byte more than a key, so that a longer file shows: one of 40 bytes stops at a total of
    // 33 and is refused, a proper one ends at 32.
    QByteArray key(kKeySize + 1, '\0');
    ssize_t total = 0;
    while (total < key.size()) {
        // A read may return fewer bytes than asked or be interrupted by a signal, so the loop runs
        // until the file ends or the buffer is full.
        const ssize_t n = ::read(file.get(), key.data() + total, key.size() - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::runtime_error(systemError("cannot read the key file", filePath));
        }
        if (n == 0) {
            break;
        }
        total += n;
    }
    if (total != kKeySize) {
        throw std::runtime_error("the key file " +
                                 QDir::toNativeSeparators(filePath).toStdString() +
                                 " does not hold a key");
    }
    key.resize(kKeySize);
    return key;
}

// Writes a new key into a fresh owner-only file beside the key file and
// links it into place; when another process was quicker, its key is kept.
void writeKey(const QString& filePath, const QByteArray& key) {
    // The process number keeps running processes from sharing a temporary file. A leftover of the
    // same name is removed first, since O_EXCL would refuse it.
    const QString temporaryPath = filePath + QStringLiteral(".%1.new").arg(::getpid());
    const QByteArray temporary = QFile::encodeName(temporaryPath);
    ::unlink(temporary.constData());
    {
        // The mode is given at creation, so there is no moment at which others could open the
        // file.
        FileDescriptor file(::open(temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            throw std::runtime_error(systemError("cannot create the key file", temporaryPath));
        }
        ssize_t total = 0;
        while (total < key.size()) {
            const ssize_t n = ::write(file.get(), key.constData() + total, key.size() - total);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // The message is built before the unlink, which could change errno.
                const std::string error = systemError("cannot write the key file", temporaryPath);
                ::unlink(temporary.constData());
                throw std::runtime_error(error);
            }
            total += n;
        }
        // Forces the bytes to disk before the link below gives them their final name, so that the
        // name does not appear ahead of its content.
        if (::fsync(file.get()) != 0) {
            const std::string error = systemError("cannot write the key file", temporaryPath);
            ::unlink(temporary.constData());
            throw std::runtime_error(error);
        }
    }
    // Unlike a rename, link fails with EEXIST when the target exists. An existing key is thus
    // never replaced, which would leave everything sealed with it unreadable.
    const int linked = ::link(temporary.constData(), QFile::encodeName(filePath).constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked != 0 && linkError != EEXIST) {
        // Puts back the link's own error, which the unlink may have overwritten, for systemError
        // to report.
        errno = linkError;
        throw std::runtime_error(systemError("cannot store the key file", filePath));
    }
}

}  // namespace

FileKeyStore::FileKeyStore() : folder(defaultFolder()) {}

FileKeyStore::FileKeyStore(const QString& folder) : folder(folder) {}

QByteArray FileKeyStore::name() const { return QByteArrayLiteral("file"); }

QString FileKeyStore::keyFilePath() const { return QDir(folder).filePath(kKeyFileName); }

QString FileKeyStore::defaultFolder() {
    // Qt builds this path from the organization and application names, so they must be set before
    // a default store is made.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QByteArray FileKeyStore::key(bool create) {
    if (folder.isEmpty()) {
        throw std::runtime_error("there is no data folder for the key file");
    }
    // Without create the folder is neither made nor has its mode changed.
    if (create) {
        prepareFolder(folder);
    }
    const QByteArray stored = readKey(keyFilePath());
    if (!stored.isEmpty()) {
        return stored;
    }
    if (!create) {
        throw std::runtime_error("there is no key file " +
                                 QDir::toNativeSeparators(keyFilePath()).toStdString());
    }
    writeKey(keyFilePath(), randomBytes(kKeySize));
    // Returns what is stored rather than the bytes just generated, because writeKey keeps another
    // process's key if that came first.
    return readKey(keyFilePath());
}

}  // namespace platform
