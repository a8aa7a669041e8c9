#pragma once

#include <zaziv/version.h>

#include <string>

namespace suite {

// The text form of a version: the four numbers in decimal joined by dots,
// major first ("2.4.1.43").
std::string versionToString(const Vantrell::Version& version);

}  // namespace suite

// Reads a version text. The build number is the text after the last '/' or
// '.', then patch, minor and major follow from the right, each after the last
// '.' of what is left; a text of fewer parts repeats its first number in the
// higher places ("2.4.1" reads as 2.2.4.1). Each part is the number of its
// leading digits, 0 when there are none; a number too large for 32 bits reads
// as the largest one. Never fails.
Vantrell::Version versionFromString(const std::string& text);
