#pragma once

#include <stdexcept>

#include <zaziv/version.h>

namespace LibZaziv {

// A thing archive newer than this library reads.
struct VersionError : public std::runtime_error {
    explicit VersionError(const Vantrell::Version& fileVersion);
    VersionError(const VersionError& other);
    ~VersionError() override;

    Vantrell::Version currentVersion;
    Vantrell::Version fileVersion;
};

}  // namespace LibZaziv
