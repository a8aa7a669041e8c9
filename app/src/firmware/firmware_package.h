#pragma once

#include <core/usb_descriptor.h>
#include <firmware/firmware_manifest.h>

#include <cstddef>
#include <string>

// A firmware package: its manifest and either the firmware image itself or
// the address it can be downloaded from.
//
// The package file, as the catalogue serves it and as local ".vtfw" files
// hold it (lengths are unsigned 32-bit little-endian numbers):
//   offset 0       4 bytes   not read
//   offset 4       4 bytes   manifest length M
//   offset 8       M bytes   manifest, JSON text
//   offset 8+M     4 bytes   image length L
//   offset 12+M    L bytes   firmware image
//   offset 12+M+L  ...       ignored
class FirmwarePackage {
public:
    enum StorageKind {
        // The image is in memory.
        InMemory = 0,
        // Only the address the package can be downloaded from is known.
        Remote = 1,
    };

    // `payload` is the image for InMemory and the address for Remote.
    FirmwarePackage(FirmwareManifest manifest, StorageKind storageKind, std::string payload);

    // Reads a package file of `size` bytes as an in-memory package. Throws
    // std::out_of_range "FirmwarePackage: invalid pointer" when a length
    // field or the manifest reaches past the data, or when nothing follows
    // the image length; std::out_of_range "FirmwarePackage: not enough data"
    // when the image does; the manifest's errors pass through. Reads nothing
    // outside the data, whatever the lengths say.
    static FirmwarePackage fromBytes(const void* data, std::size_t size);

    const FirmwareManifest& manifest() const { return manifest_; }
    StorageKind storageKind() const { return storageKind_; }

    // The image; std::runtime_error "Data not in memory" for a remote package.
    const std::string& hexData() const;
    // The download address; std::runtime_error "Data already in memory" for
    // an in-memory package.
    const std::string& url() const;

    // Whether the manifest lists the device's vendor and product identifier
    // (the serial is not compared).
    bool supportsMachine(const UsbDescriptor& device) const;

    // The version as text ("1.10.2").
    std::string versionString() const;
    // The product, a space and the version text.
    std::string displayName() const;

private:
    FirmwareManifest manifest_;
    StorageKind storageKind_;
    std::string image_;
    std::string url_;
};
