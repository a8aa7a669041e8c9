/*
 * Creates folders, writes whole files with an exact mode and reads whole files back, turning
 * system call failures into exceptions that carry the path and the system's reason. Writing a file
 * first makes the folders above it, so callers need not prepare them. A write goes straight to the
 * final path, so a failure midway leaves a partial file there.
 */
#include "file_writes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gallerion_standin {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

// Makes one level after another, since mkdir does not create missing parents: "/a/b" gives "/a",
// then "/a/b". The search starts at index 1, which skips the slash of an absolute path. An empty
// path does nothing.
void makeFolders(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::string::size_type at = 0;
    while (at != std::string::npos) {
        at = path.find('/', at + 1);
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            fail("cannot make the folder", part, errno);
        }
    }
    // EEXIST is also what mkdir reports when a plain file has that name, so the end result is
    // checked to be a folder.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw std::runtime_error("not a folder: " + path);
    }
}

void writeFileWithMode(const std::string& path, const std::string& contents, mode_t mode) {
    if (const auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        makeFolders(path.substr(0, slash));
    }
    // Made with its mode from the start, so that a key is never readable by
    // others, not even for a moment.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        fail("cannot write", path, errno);
    }
    // open() applies the umask and leaves the mode of an existing file alone, so the exact mode is
    // set here, before the first byte of the contents is written.
    if (::fchmod(fd, mode) != 0) {
        // close() may change errno, so the value is kept first.
        const int error = errno;
        ::close(fd);
        fail("cannot set the mode of", path, error);
    }
    std::size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped; a
    // signal before any byte was taken (EINTR) just means trying again.
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            fail("cannot write", path, error);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) {
        fail("cannot write", path, errno);
    }
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail("cannot read", path, errno);
    }
    std::ostringstream contents;
    // For an empty file this insertion sets the fail bit of contents, which does no harm: str()
    // still gives the empty string.
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace gallerion_standin
