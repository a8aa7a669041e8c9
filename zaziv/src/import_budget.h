#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LibZaziv {

// Roughly how many triangles the STL or OBJ file image in `data` holds,
// read from its binary STL header or by counting its ASCII records.
uint64_t estimatedTriangleCount(const char* data, std::size_t size);

// The memory an import of that many triangles takes at its peak.
uint64_t estimatedImportBytes(uint64_t triangles);

// What this process can still get: the system's available memory, or less
// when an address-space limit is set.
uint64_t availableMemory();

// Throws MemoryError naming `name` when importing the file image would need
// more memory than is available.
void checkImportFits(const char* data, std::size_t size, const std::string& name);
// The same for the file at `path`; a file that cannot be read passes.
void checkFileImportFits(const std::string& path, const std::string& name);

// The memory `triangles` triangles in `parts` separate meshes take in the
// mesh kernel: every part costs a few kilobytes of its own, so a file of
// many loose triangles needs many times what its triangle count suggests.
uint64_t estimatedPartsBytes(uint64_t triangles, uint64_t parts);
// Throws MemoryError naming `name` when laying out those parts would need
// more memory than is left; checked once the parts are known, before they
// are built.
void checkPartsFit(uint64_t triangles, uint64_t parts, const std::string& name);

}  // namespace LibZaziv
