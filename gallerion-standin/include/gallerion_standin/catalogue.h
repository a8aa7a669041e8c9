#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace gallerion_standin {

// One firmware package of a catalogue.
struct CataloguePackage {
    Json::Value manifest;  // the manifest object, written as given
    std::string image;     // the firmware image's bytes
    std::string path;      // where the package file goes, relative to the catalogue
};

// The bytes of a package file: 4 bytes readers skip, the manifest's length
// (unsigned 32 bits, little-endian), the manifest's JSON text, the image's
// length (the same form) and the image.
std::string packageFileBytes(const Json::Value& manifest, const std::string& image);

// Writes a package file (making its folders). Throws std::runtime_error.
void writePackageFile(const std::string& filePath, const Json::Value& manifest,
                      const std::string& image);

// Writes a catalogue into `folder` (made when missing): "list.json", an array
// of {"manifest", "path"} in the given order, and every package's file at its
// path. Throws std::runtime_error for a path that leaves the folder or a file
// that cannot be written.
void writeCatalogue(const std::string& folder, const std::vector<CataloguePackage>& packages);

}  // namespace gallerion_standin
