/*
 * Presents one memory buffer to Assimp as a file system holding a single file, which can be opened
 * for reading under its exact name.
 */
#include "memory_file_system.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <assimp/MemoryIOWrapper.h>

namespace LibZaziv {
namespace import {

MemoryFileSystem::MemoryFileSystem(std::string name, const char* data, size_t size)
    : name_(std::move(name)), data_(data), size_(size) {}

bool MemoryFileSystem::Exists(const char* file) const { return file && name_ == file; }

char MemoryFileSystem::getOsSeparator() const { return '/'; }

Assimp::IOStream* MemoryFileSystem::Open(const char* file, const char* mode) {
    // Read only: the image is never written.
    if (!Exists(file) || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') ||
        std::strchr(mode, '+')) {
        return nullptr;
    }
    // Each call makes a new stream over the same bytes without copying them, so the buffer must
    // outlive the streams.
    return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(data_), size_);
}

// Releases what Open allocated.
void MemoryFileSystem::Close(Assimp::IOStream* stream) { delete stream; }

}  // namespace import
}  // namespace LibZaziv
