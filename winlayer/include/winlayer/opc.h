#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <winlayer/stream.h>

// Packages of parts and relationships in a zip file (the print job's
// package). Part names are absolute part URIs ("/3D/model.model"); the
// package's own relationships have the source "/".

// The package is not a zip file, or its content types or a relationships
// part cannot be read.
constexpr HRESULT OPC_E_INVALID_PACKAGE = static_cast<HRESULT>(0x80510101u);
// No part of that name.
constexpr HRESULT OPC_E_NO_SUCH_PART = static_cast<HRESULT>(0x80510102u);
// A name or relationship target that is no part URI in the package
// (an absolute address, a way out above the root, a bad escape).
constexpr HRESULT OPC_E_NONCONFORMING_URI = static_cast<HRESULT>(0x80510103u);
// A part, or the parts together, larger than the reader's limits, or
// compressed past the allowed ratio.
constexpr HRESULT OPC_E_LIMIT_EXCEEDED = static_cast<HRESULT>(0x80510104u);
// A part whose data does not match its zip record (length, checksum).
constexpr HRESULT OPC_E_CORRUPT_PART = static_cast<HRESULT>(0x80510105u);

namespace winlayer {

struct OpcRelationship {
    std::string id;
    std::string type;
    std::string target;  // as written
    bool external = false;
};

struct OpcReadLimits {
    // Bytes of one part and of all parts read, once decompressed.
    uint64_t maxPartSize = uint64_t{1} << 30;
    uint64_t maxTotalSize = uint64_t{2} << 30;
    // Decompressed size over compressed size, for parts past minRatioCheck.
    uint64_t maxCompressionRatio = 200;
    uint64_t minRatioCheck = uint64_t{1} << 20;
    // The content types and relationship parts, read whole.
    uint64_t maxMetadataSize = uint64_t{4} << 20;
    uint64_t maxParts = 10000;
};

class OpcPackage {
public:
    // Reads the package's directory, content types and package
    // relationships from a stream that stays referenced by the package.
    static HRESULT read(IStream* stream, const OpcReadLimits& limits,
                        std::shared_ptr<OpcPackage>* package);
    ~OpcPackage();

    // The relationships whose source is the part (or "/" for the package),
    // in document order; OPC_E_NO_SUCH_PART for a source that is no part,
    // and S_OK with none when it has no relationships part.
    HRESULT relationships(const std::string& source,
                          std::vector<OpcRelationship>* relationships) const;
    // A stream of the part's bytes, decompressed as they are read; reading
    // fails with OPC_E_LIMIT_EXCEEDED past the limits.
    HRESULT contentStream(const std::string& partName, IStream** stream) const;
    bool hasPart(const std::string& partName) const;
    // The content type the package gives the part (empty when none).
    std::string contentType(const std::string& partName) const;

    // The part name that `target` (absolute or relative) names from the part
    // `source`; OPC_E_NONCONFORMING_URI for external addresses, ways above
    // the root, a query or a fragment, or names that end in "/".
    static HRESULT combinePartUri(const std::string& source, const std::string& target,
                                  std::string* partName);
    // The part name of an absolute target ("/a/b").
    static HRESULT createPartUri(const std::string& target, std::string* partName);

    struct Private;

private:
    explicit OpcPackage(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

}  // namespace winlayer
