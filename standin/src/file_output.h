#pragma once

#include <string>

namespace standin {

// Writes the file through a temporary file in the same folder and a rename,
// so a reader never sees half of it. Throws std::runtime_error.
void writeFileAtomically(const std::string& path, const std::string& content);

// The small files the simulated machines produce.
std::string sampleToolpath(const std::string& kind);
std::string sampleFirmware(const std::string& machine, const std::string& version);

}  // namespace standin
