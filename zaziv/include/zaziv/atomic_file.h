#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace LibZaziv {

// Saves a file so that a failed or interrupted save never destroys what was
// there before: the data goes to a temporary file beside the target that
// replaces it only once everything is written.
//
// - A symbolic link is followed: the file it leads to is replaced, keeping
//   its permissions, and the link stays.
// - A target that exists and is no regular file (a device, a FIFO) is
//   written directly.
// - Where the system offers unnamed files, the temporary file gets a name
//   only at the end; otherwise it has a short name of its own, removed again
//   when SIGINT, SIGTERM or SIGHUP ends the process during the save.
// - A file that may be written in a folder that may not (no temporary file
//   can be made beside it) is overwritten in place.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    // Without a commit the previous file stays as it was (except after an
    // in-place or direct write that had begun).
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the file could not be opened for writing.
    bool isOpen() const;
    std::ostream& stream();
    // Writes out everything, makes it durable and puts the file in place.
    // False on any failure; the target is then kept as it was.
    bool commit();
    // The system's error number of the first failure (errno), 0 when none
    // is known.
    int error() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace LibZaziv
