#pragma once

#include <stdexcept>
#include <string>

namespace LibZaziv {

struct IOError : public std::runtime_error {
    enum Type : int {
        kOpenForReadFailed = 0,
        kOpenForWriteFailed = 1,
        kInvalidExportFormat = 2,
        kZipFileEmpty = 3,
        kZazivManifestMissing = 4,
        kZazivManifestParseFailed = 5,
    };

    IOError(Type type, const std::string& path);
    IOError(const IOError& other);
    ~IOError() override;

    const char* typeString() const;
    // LibZaziv::IOError(<type>, "<path>")
    std::string formattedString() const;

    Type type;
    std::string path;
};

}  // namespace LibZaziv
