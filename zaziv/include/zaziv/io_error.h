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

    // `systemError`: the system's error number (errno) behind the failure,
    // 0 when there is none (the file was read but is no archive).
    IOError(Type type, const std::string& path, int systemError = 0);
    IOError(const IOError& other);
    ~IOError() override;

    const char* typeString() const;
    // LibZaziv::IOError(<type>, "<path>")
    std::string formattedString() const;

    Type type;
    std::string path;
    int systemError;
};

}  // namespace LibZaziv
