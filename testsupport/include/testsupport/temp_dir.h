#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A folder of its own below the system's temporary folder ($TMPDIR or /tmp),
// removed with everything in it when the object goes. The removal never
// follows a symbolic link out of the folder and also clears folders a test
// made read-only.
class TempDir {
public:
    // The folder's name starts with the prefix. Throws std::runtime_error
    // when it cannot be made.
    explicit TempDir(const std::string& prefix = "suite-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name; makes nothing.
    std::string filePath(const std::string& name) const;
    // The names of what the folder holds (not below), sorted.
    std::vector<std::string> fileNames() const;
    // Writes a file below the folder (making its folders); returns its path.
    // Throws std::runtime_error when it cannot be written.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string path_;
};

// Removes a file or a folder with everything in it, without following
// symbolic links; folders without write or search permission are opened up
// first. Missing paths are ignored.
void removeTree(const std::string& path);

// The whole contents of a file; throws std::runtime_error when it cannot be
// read.
std::string readFile(const std::string& path);
// Writes a file, replacing it and making its folders; throws
// std::runtime_error when it cannot be written.
void writeFile(const std::string& path, const std::string& contents);

}  // namespace testsupport
