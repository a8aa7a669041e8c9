#pragma once

#include <string>

#include <sys/types.h>

namespace gallerion_standin {

// Makes a folder and the folders above it; throws std::runtime_error.
void makeFolders(const std::string& path);
// Writes a file whole with that mode (also when it was there with another),
// making its folder; throws std::runtime_error.
void writeFileWithMode(const std::string& path, const std::string& contents, mode_t mode);
// The whole file; throws std::runtime_error.
std::string readWholeFile(const std::string& path);

}  // namespace gallerion_standin
