#pragma once

#include <string>
#include <vector>

namespace LibZaziv {

// A model file format. Formats are compared by the identity of the exported
// objects below.
struct FileFormat {
    FileFormat(const std::string& name, const std::string& extension, bool readable, bool writable);
    FileFormat(const FileFormat& other);
    ~FileFormat();

    std::string name;
    std::string extension;  // without the dot
    bool readable;
    bool writable;
};

extern const FileFormat* const kFileFormatInvalid;
extern const FileFormat* const kFileFormatObj;
extern const FileFormat* const kFileFormatStlAscii;
extern const FileFormat* const kFileFormatStlBinary;
extern const FileFormat* const kFileFormatZaziv;

// OBJ, ASCII STL, binary STL and thing archive, in that order.
const std::vector<const FileFormat*>& allFileFormats();

// Whether a readable format has exactly this extension (case-sensitive,
// without the dot).
bool isExtensionReadable(const std::string& extension);

}  // namespace LibZaziv
