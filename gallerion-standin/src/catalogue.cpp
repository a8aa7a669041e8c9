/*
 * Builds firmware package files in memory and writes a folder of them together with a "list.json"
 * that describes them. A package file is a four-byte mark followed by two parts, the manifest as
 * JSON text and the image, each preceded by its length. The listing repeats each manifest beside
 * the package's path, so it can be read without opening the packages. Failures come out as
 * exceptions.
 */
#include <gallerion_standin/catalogue.h>

#include "file_writes.h"
#include "relative_path.h"

#include <json/writer.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace gallerion_standin {

namespace {

// Appends the length as four bytes, lowest first, whatever the byte order of the machine: 300
// (0x12c) becomes 2c 01 00 00. A length that does not fit in 32 bits throws instead of being cut
// short.
void appendLength(std::string& out, std::size_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("package file: a part is longer than 4 GiB");
    }
    const auto value = static_cast<std::uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

std::string readableJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, value);
}

}  // namespace

std::string packageFileBytes(const Json::Value& manifest, const std::string& image) {
    const std::string text = readableJson(manifest);
    std::string bytes;
    // The 12 is the four-byte mark and two four-byte lengths. With a manifest text of 300 bytes,
    // the image's length starts at offset 308 and the image at 312.
    bytes.reserve(12 + text.size() + image.size());
    bytes += "VTFW";  // skipped by readers
    appendLength(bytes, text.size());
    bytes += text;
    appendLength(bytes, image.size());
    bytes += image;
    return bytes;
}

void writePackageFile(const std::string& filePath, const Json::Value& manifest,
                      const std::string& image) {
    writeFileWithMode(filePath, packageFileBytes(manifest, image), 0644);
}

void writeCatalogue(const std::string& folder, const std::vector<CataloguePackage>& packages) {
    Json::Value list(Json::arrayValue);
    for (const CataloguePackage& package : packages) {
        // The paths are all checked in this first pass, before anything is written, so one bad
        // path leaves the disk untouched.
        if (!isPlainRelativePath(package.path)) {
            throw std::runtime_error("catalogue: the package path \"" + package.path +
                                     "\" does not name a file below the catalogue folder");
        }
        Json::Value entry(Json::objectValue);
        entry["manifest"] = package.manifest;
        entry["path"] = package.path;
        list.append(entry);
    }
    makeFolders(folder);
    for (const CataloguePackage& package : packages) {
        writePackageFile(folder + "/" + package.path, package.manifest, package.image);
    }
    // Written last, so that a new listing appears only once the packages it names are in place.
    writeFileWithMode(folder + "/list.json", readableJson(list), 0644);
}

}  // namespace gallerion_standin
