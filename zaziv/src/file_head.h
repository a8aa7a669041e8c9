#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LibZaziv {

// The first bytes of a file and its size: enough to tell a file that cannot
// be a thing archive or a mesh from one that may be, before a reader takes
// the whole of it.
struct FileHead {
    // As many bytes as the mesh reader looks at to choose a format.
    static constexpr std::size_t kLength = 200;

    // False when the file is no regular file or cannot be read; nothing can
    // be told from it then.
    bool read = false;
    std::string bytes;  // at most kLength
    uint64_t size = 0;
};

FileHead readFileHead(const std::string& path);

uint32_t littleEndian32(const char* p);

// Whether the text starts, after blanks and line ends, with "solid".
bool startsWithSolid(const char* data, std::size_t size);

// A zip file starts with its first entry's local header, or, when it has no
// entry, with its end record.
bool canBeZip(const FileHead& head);

// A binary STL is its 84-byte header and 50 bytes for each facet it counts;
// an ASCII STL starts with "solid".
bool canBeStl(const char* head, std::size_t headLength, uint64_t size);

}  // namespace LibZaziv
