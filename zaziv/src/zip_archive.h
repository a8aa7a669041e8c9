#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LibZaziv {

// Limits that keep a hostile archive from claiming unbounded memory.
struct ZipReadLimits {
    uint64_t maxEntrySize = uint64_t{1} << 30;
    uint64_t maxTotalSize = uint64_t{1} << 30;
};

using ZipEntries = std::map<std::string, std::vector<char>>;

// Reads every entry of the zip file at `path` into memory. Entries that
// cannot be read, or that are larger than the limits allow, are skipped with
// a message on the standard error stream, and their names (empty when the
// name itself was unreadable) added to `skipped` when given. Throws IOError
// kOpenForReadFailed when the file is no zip file, kZipFileEmpty when it has
// no entry.
ZipEntries readZipEntries(const std::string& path, const ZipReadLimits& limits = {},
                          std::vector<std::string>* skipped = nullptr);

// Builds a zip archive in memory: deflated entries stamped with the local
// time of writing.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // One entry of `size` bytes at zlib's default compression level.
    bool addEntry(const std::string& name, const char* data, std::size_t size);
    // The same in pieces: an entry of `size` bytes in all, compressed at
    // zlib `level`, whose bytes follow through writeEntry and which
    // closeEntry ends. Each returns false once anything has failed.
    bool openEntry(const std::string& name, std::size_t size, int level);
    bool writeEntry(const char* data, std::size_t size);
    bool closeEntry();
    // Closes the archive with the global comment and hands over its bytes.
    bool finish(const std::string& comment, std::vector<char>* bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace LibZaziv
