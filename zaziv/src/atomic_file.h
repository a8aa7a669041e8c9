#pragma once

#include <fstream>
#include <string>

namespace LibZaziv {

// Writes a file through a temporary file in the same folder that replaces the
// target only once everything is written, so a failed save never destroys
// the previous file.
class AtomicFile {
public:
    AtomicFile(const std::string& path, std::ios::openmode mode);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be created.
    bool isOpen() const;
    std::ostream& stream();
    // Flushes, syncs and moves the temporary file over the target. False on
    // any failure; the temporary file is then removed and the target kept.
    bool commit();

private:
    std::string path_;
    std::string temporaryPath_;
    std::ofstream stream_;
    bool committed_ = false;
};

}  // namespace LibZaziv
