#pragma once

#include <cstddef>
#include <string>

#include <assimp/IOSystem.hpp>

namespace LibZaziv {
namespace import {

// The file system the model reader sees when it reads a file image held in
// memory: the one file `name`, and nothing else. Whatever the file names
// besides (an OBJ file's material library, or the reader's own guess at one)
// is missing, so the reader never takes the image itself for another file.
// The bytes are not copied: they must outlive every stream opened here.
class MemoryFileSystem : public Assimp::IOSystem {
public:
    MemoryFileSystem(std::string name, const char* data, size_t size);

    bool Exists(const char* file) const override;
    char getOsSeparator() const override;
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

private:
    std::string name_;
    const char* data_;
    size_t size_;
};

}  // namespace import
}  // namespace LibZaziv
