#pragma once

#include <cstdint>
#include <new>
#include <string>

namespace LibZaziv {

// A mesh import refused before it began because the mesh would need more
// memory than the process can get. It is a std::bad_alloc, so callers that
// handle running out of memory handle it too; its text says how much was
// needed and how much there was, for instance "cannot import big.stl: it
// needs about 12.4 GiB of memory, 3.1 GiB are available".
class MemoryError : public std::bad_alloc {
public:
    MemoryError(const std::string& name, uint64_t neededBytes, uint64_t availableBytes);
    const char* what() const noexcept override;

    std::string name;
    uint64_t neededBytes;
    uint64_t availableBytes;

private:
    std::string message_;
};

}  // namespace LibZaziv
