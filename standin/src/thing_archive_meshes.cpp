/*
 * Unpacks the STL entries of a zip file into numbered files. extractArchiveMeshes walks the
 * archive in order, passes over entries that isStl or the declared size rules out, and has
 * copyEntry write the rest under one byte budget for the whole archive. An entry that fails is
 * skipped and the walk goes on, so the result may be just part of the meshes.
 */
#include "thing_archive_meshes.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace standin {
namespace {

constexpr unsigned long long kMaxBytes = 512ull << 20;

bool isStl(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".stl") == 0;
}

struct Close {
    void operator()(void* zip) const { unzClose(zip); }
};

// Copies the current entry into the file, at most `room` bytes; false when
// it is larger or cannot be read or written.
bool copyEntry(unzFile zip, const std::string& path, unsigned long long room,
               unsigned long long& copied) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out != nullptr;
    copied = 0;
    char buffer[1 << 16];
    while (ok) {
        const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (n == 0) break;
        // Counts the bytes really unpacked, since the declared size may be untrue. A negative n is
        // a read error: it adds nothing and ends the loop.
        copied += n > 0 ? unsigned(n) : 0;
        ok = n > 0 && copied <= room && std::fwrite(buffer, 1, size_t(n), out) == size_t(n);
    }
    // Closing reports a checksum mismatch, so its result counts. It stands before `&& ok` to run
    // after a failure too.
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    if (out) ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace

std::vector<std::string> extractArchiveMeshes(const std::string& archive,
                                              const std::string& folder) {
    std::vector<std::string> meshes;
    std::unique_ptr<void, Close> zip(unzOpen64(archive.c_str()));
    if (!zip) return meshes;
    unsigned long long room = kMaxBytes;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK;
         status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            !isStl(name) || info.uncompressed_size > room) {
            continue;
        }
        // A failed entry leaves its number free: if the second mesh fails, the third becomes
        // mesh1.stl.
        const std::string path = folder + "/mesh" + std::to_string(meshes.size()) + ".stl";
        unsigned long long copied = 0;
        if (!copyEntry(zip.get(), path, room, copied)) continue;
        room -= copied;
        meshes.push_back(path);
    }
    return meshes;
}

}  // namespace standin
