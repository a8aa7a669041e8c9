#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Roughly how much of its files this process has read since the counter was
// made: the bytes its read calls returned and a page for each page fault (a
// mapped file is read by touching its pages). Whatever else the process does
// meanwhile counts too, so compare with amounts far beyond that, such as
// "less than a few megabytes of a file of gigabytes".
class FileReads {
public:
    FileReads();

    // False when the system does not count read bytes for processes.
    static bool available();
    uint64_t bytesSince() const;

private:
    uint64_t start_;
};

// Writes `head` at the start of a file of `size` bytes whose rest is a hole
// (zeros that take no disk and are written at once); returns its path.
// Throws std::runtime_error when it cannot be made.
std::string writeSparseFile(const std::string& path, const std::string& head, uint64_t size);

}  // namespace testsupport
