/*
 * Keeps one constant object per format and hands out pointers to them, so a format can be told by
 * its address. The two STL entries need this: they share an extension and both flags, and differ
 * only in name. The invalid format is left out of the list, so the extension lookup, which walks
 * that list, never matches it.
 */
#include <zaziv/file_format.h>

namespace LibZaziv {

FileFormat::FileFormat(const std::string& name, const std::string& extension, bool readable,
                       bool writable)
    : name(name), extension(extension), readable(readable), writable(writable) {}
FileFormat::FileFormat(const FileFormat& other) = default;
FileFormat::~FileFormat() = default;

namespace {

const FileFormat invalidFormat("<invalid>", "<invalid>", false, false);
const FileFormat objFormat("Wavefront OBJ", "obj", true, false);
const FileFormat stlAsciiFormat("ASCII STL", "stl", true, true);
const FileFormat stlBinaryFormat("Binary STL", "stl", true, true);
const FileFormat zazivFormat("Zaziv", "zaziv", true, true);

}  // namespace

const FileFormat* const kFileFormatInvalid = &invalidFormat;
const FileFormat* const kFileFormatObj = &objFormat;
const FileFormat* const kFileFormatStlAscii = &stlAsciiFormat;
const FileFormat* const kFileFormatStlBinary = &stlBinaryFormat;
const FileFormat* const kFileFormatZaziv = &zazivFormat;

const std::vector<const FileFormat*>& allFileFormats() {
    static const std::vector<const FileFormat*> formats = {kFileFormatObj, kFileFormatStlAscii,
                                                           kFileFormatStlBinary, kFileFormatZaziv};
    return formats;
}

bool isExtensionReadable(const std::string& extension) {
    for (const FileFormat* format : allFileFormats()) {
        // The comparison is exact: "stl" matches, while "STL" and ".stl" do not.
        if (format->readable && format->extension == extension) return true;
    }
    return false;
}

}  // namespace LibZaziv
