/*
 * Holds a manifest together with either the firmware image or the URL to fetch it from, and reads
 * packages from bytes. The byte layout is four bytes that are not examined, a 32-bit manifest
 * length, the manifest as JSON, a 32-bit image length and the image.
 */
#include "firmware/firmware_package.h"

#include <firmware/firmware_version.h>
#include <network/json_access.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// The unsigned 32-bit little-endian number at `offset`; the caller has made
// sure that four bytes are there.
std::uint64_t readLength(const unsigned char* bytes, std::uint64_t offset) {
    const unsigned char* at = bytes + offset;
    // Each byte is widened before its shift, so a high top byte cannot overflow an int. The bytes
    // 10, 2, 0, 0 give 10 + 2 * 256 = 522.
    return std::uint64_t(at[0]) | std::uint64_t(at[1]) << 8 | std::uint64_t(at[2]) << 16 |
           std::uint64_t(at[3]) << 24;
}

}  // namespace

FirmwarePackage::FirmwarePackage(FirmwareManifest manifest, StorageKind storageKind,
                                 std::string payload)
    : manifest_(std::move(manifest)), storageKind_(storageKind) {
    // The storage kind decides what the payload is; the other string stays empty and its getter
    // throws.
    if (storageKind_ == InMemory) {
        image_ = std::move(payload);
    } else {
        url_ = std::move(payload);
    }
}

FirmwarePackage FirmwarePackage::fromBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Offsets are summed in 64 bits: a 32-bit length cannot wrap them round.
    const std::uint64_t n = size;
    // More than eight bytes, so that the length at offsets 4 to 7 can be read.
    if (!(n > 8)) throw std::out_of_range("FirmwarePackage: invalid pointer");
    const std::uint64_t manifestLength = readLength(bytes, 4);
    if (!(8 + manifestLength < n)) throw std::out_of_range("FirmwarePackage: invalid pointer");
    // The image length field must be whole, and something must follow it.
    if (!(12 + manifestLength < n)) throw std::out_of_range("FirmwarePackage: invalid pointer");
    // For a manifest of 100 bytes this field lies at 108 to 111. An image of 50 bytes then needs
    // at least 12 + 100 + 50 = 162 bytes; further bytes are ignored.
    const std::uint64_t imageLength = readLength(bytes, 8 + manifestLength);
    if (!(12 + manifestLength + imageLength <= n)) {
        throw std::out_of_range("FirmwarePackage: not enough data");
    }

    const char* text = reinterpret_cast<const char*>(bytes);
    FirmwareManifest manifest = Vantrell::parseFirmwareManifest(
        Json::parse(std::string(text + 8, static_cast<std::size_t>(manifestLength))));
    // The image's only copy: the package takes the string over.
    std::string image(text + 12 + manifestLength, static_cast<std::size_t>(imageLength));
    return FirmwarePackage(std::move(manifest), InMemory, std::move(image));
}

const std::string& FirmwarePackage::hexData() const {
    if (storageKind_ != InMemory) throw std::runtime_error("Data not in memory");
    return image_;
}

const std::string& FirmwarePackage::url() const {
    if (storageKind_ == InMemory) throw std::runtime_error("Data already in memory");
    return url_;
}

bool FirmwarePackage::supportsMachine(const UsbDescriptor& device) const {
    for (const UsbDescriptor& machine : manifest_.supportedMachines) {
        // The serial number is left out: support is a matter of the kind of device.
        if (machine.vendorId == device.vendorId && machine.productId == device.productId) {
            return true;
        }
    }
    return false;
}

std::string FirmwarePackage::versionString() const {
    return Vantrell::versionString(manifest_.version);
}

std::string FirmwarePackage::displayName() const {
    return manifest_.product + " " + versionString();
}
