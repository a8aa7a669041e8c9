#pragma once

#include <string>

#include <zaziv/version.h>

namespace LibZaziv {

// The newest thing-archive format this library reads and the one it writes.
Vantrell::Version getCurrentZazivVersion();

// The version written at the end of a manifest namespace, such as
// ".../ns/zaziv.0.1.1.1". Missing or non-numeric numbers read as 0.
Vantrell::Version fromNamespace(std::string ns);

}  // namespace LibZaziv
