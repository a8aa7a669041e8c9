#pragma once

#include <simscanner/image.h>

#include <string>

namespace simscanner {

// The bytes of a PNG file of the picture (8-bit RGB, fast compression).
std::string encodePng(const Image& image);
// Writes the picture as a PNG file. Throws std::runtime_error naming the
// file when it cannot be written.
void writePng(const Image& image, const std::string& path);

// Reads a PNG file (of any colour type and depth) as 8-bit RGB; alpha is
// dropped. Throws std::runtime_error naming the file when it cannot be read
// or is no PNG.
Image readPng(const std::string& path);
// The size of a PNG file's picture, from its header alone. Throws
// std::runtime_error naming the file when it cannot be read or is no PNG.
void readPngSize(const std::string& path, int& width, int& height);
Image decodePng(const std::string& bytes, const std::string& name);

}  // namespace simscanner
