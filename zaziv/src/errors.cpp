/*
 * Builds the library's exceptions and the texts that describe them. The text passed to
 * std::runtime_error is fixed for each exception type; the details stay in fields, from which
 * IOError and MeshError make readable text on request. SkippedEntry is a plain record, worded by
 * the same kind of switch over its reason.
 */
#include <zaziv/io_error.h>
#include <zaziv/mesh_error.h>
#include <zaziv/skipped_entry.h>
#include <zaziv/version_error.h>

#include <zaziv/format_version.h>

namespace LibZaziv {

IOError::IOError(Type type, const std::string& path, int systemError)
    : std::runtime_error("IOError"), type(type), path(path), systemError(systemError) {}
IOError::IOError(const IOError& other) = default;
IOError::~IOError() = default;

const char* IOError::typeString() const {
    // Switching on an int lets a value outside the enumeration reach the default text.
    switch (static_cast<int>(type)) {
        case kOpenForReadFailed:
            return "kOpenForReadFailed";
        case kOpenForWriteFailed:
            return "kOpenForWriteFailed";
        case kInvalidExportFormat:
            return "kInvalidExportFormat";
        case kZipFileEmpty:
            return "kZipFileEmpty";
        case kZazivManifestMissing:
            return "kZazivManifestMissing";
        case kZazivManifestParseFailed:
            return "kZazivManifestParseFailed";
        default:
            return "Invalid IOError::Type";
    }
}

// The path goes in unescaped and systemError is left out: a failed read of a.stl gives
// LibZaziv::IOError(kOpenForReadFailed, "a.stl").
std::string IOError::formattedString() const {
    return std::string("LibZaziv::IOError(") + typeString() + ", \"" + path + "\")";
}

MeshError::MeshError(Type type) : std::runtime_error("MeshError"), type(type) {}
MeshError::MeshError(const MeshError& other) = default;
MeshError::~MeshError() = default;

const char* MeshError::typeString() const {
    switch (static_cast<int>(type)) {
        case kInvalidVertexIndex:
            return "kInvalidVertexIndex";
        default:
            return "Invalid MeshError::Type";
    }
}

std::string MeshError::formattedString() const {
    return std::string("LibZaziv::MeshError(") + typeString() + ")";
}

// The library's own version is recorded at construction, so a handler can compare both without
// another call.
VersionError::VersionError(const Vantrell::Version& fileVersion)
    : std::runtime_error("Zaziv Version Error"),
      currentVersion(getCurrentZazivVersion()),
      fileVersion(fileVersion) {}
VersionError::VersionError(const VersionError& other) = default;
VersionError::~VersionError() = default;

std::string SkippedEntry::description() const {
    const std::string quoted = "\"" + name + "\"";
    switch (static_cast<int>(reason)) {
        case kUnreadableEntry:
            // With no name to quote, the text speaks of the header instead of printing empty
            // quotes.
            return name.empty() ? "an entry whose header is damaged"
                                : "entry " + quoted + " is damaged";
        case kInvalidInstance:
            return "instance " + quoted + " is malformed";
        case kMissingMesh:
            return "mesh entry " + quoted + " is missing";
        case kUnreadableMesh:
            return "mesh entry " + quoted + " holds no readable mesh";
        default:
            return "entry " + quoted;
    }
}

}  // namespace LibZaziv
