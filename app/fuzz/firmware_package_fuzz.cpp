// Any bytes read as a firmware package file. The reader either refuses them
// with an exception or gives a package whose image is the bytes its length
// field names, and never reads outside the data (AddressSanitizer watches).
#include "firmware/firmware_package.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the size, so that one byte past it is outside.
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const FirmwarePackage package = FirmwarePackage::fromBytes(bytes.data(), bytes.size());
        const std::string& image = package.hexData();
        std::uint32_t manifestLength = 0;
        std::memcpy(&manifestLength, bytes.data() + 4, 4);  // little-endian machines only
        const std::size_t imageAt = 12 + std::size_t(manifestLength);
        if (imageAt + image.size() > size) __builtin_trap();
        if (std::memcmp(image.data(), bytes.data() + imageAt, image.size()) != 0) __builtin_trap();
        if (package.storageKind() != FirmwarePackage::InMemory) __builtin_trap();
        package.displayName();
    } catch (const std::exception&) {
        // Refused: a length beyond the data or a manifest that is not one.
    }
    return 0;
}
