// Builds a well-formed thing archive from the input and reads it, so that the
// manifest and mesh paths are reached (raw zip bytes nearly always fail the
// entry checksum first). The input is the manifest text, then entries, each
// introduced by a line "@@entry <name>" and followed by its bytes:
//
//   {"instances": {...}}
//   @@entry cube.stl
//   <STL bytes>
//
// What is read is written back and read again: the writer must keep every
// instance.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <zaziv/io_error.h>
#include <zaziv/memory_error.h>
#include <zaziv/mesh_error.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

#include "zip_archive.h"

namespace {

constexpr std::string_view kEntryMark = "\n@@entry ";

bool writeFile(const std::string& path, const std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Reads the archive at `path` into `thing`; false when the library refused it
// with one of its own errors.
bool read(const std::string& path, LibZaziv::Zaziv& thing) {
    try {
        thing.read(path);
        return true;
    } catch (const LibZaziv::IOError&) {
    } catch (const LibZaziv::VersionError&) {
    } catch (const LibZaziv::MeshError&) {
    } catch (const LibZaziv::MemoryError&) {
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string_view>> entries;
    std::size_t end = input.find(kEntryMark);
    entries.emplace_back("manifest.json", input.substr(0, end));
    while (end != std::string_view::npos) {
        const std::size_t start = end + kEntryMark.size();
        end = input.find(kEntryMark, start);
        const std::string_view piece = input.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t newline = piece.find('\n');
        const std::string_view name = piece.substr(0, newline);
        const std::string_view bytes =
            newline == std::string_view::npos ? std::string_view() : piece.substr(newline + 1);
        entries.emplace_back(std::string(name), bytes);
    }

    LibZaziv::ZipWriter zip;
    for (const auto& entry : entries) {
        if (!zip.addEntry(entry.first, entry.second.data(), entry.second.size())) return 0;
    }
    std::vector<char> archive;
    if (!zip.finish("fuzz", &archive)) return 0;

    static const std::string path = "/tmp/zaziv-build-fuzz-" + std::to_string(getpid());
    const std::string first = path + "-a.zaziv";
    const std::string second = path + "-b.zaziv";
    if (!writeFile(first, archive)) return 0;
    LibZaziv::Zaziv thing;
    if (read(first, thing)) {
        bool written = true;
        try {
            thing.writeZaziv(second);
        } catch (const LibZaziv::IOError&) {
            written = false;
        }
        LibZaziv::Zaziv again;
        if (written && read(second, again) &&
            again.instances().size() != thing.instances().size()) {
            std::abort();
        }
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
    return 0;
}
