#pragma once

#include <core/usb_descriptor.h>

#include <json/value.h>

#include <optional>
#include <string>
#include <vector>

// What a firmware package says about itself.
struct FirmwareManifest {
    // Release notes.
    std::string description;
    // The product name shown to the user.
    std::string product;
    // Vendor and product identifiers of the devices the firmware is for; the
    // serial texts stay empty.
    std::vector<UsbDescriptor> supportedMachines;
    // The version numbers, most significant first.
    std::vector<unsigned> version;
    // The SHA-256 of the firmware image as hexadecimal text, when the
    // manifest gives one ("sha256"); the upload refuses an image that does
    // not match it.
    std::optional<std::string> sha256;
};

namespace Vantrell {

// Reads a manifest object: "description", "product", "supported_machines"
// (objects with "pid" and "vid", 0 to 65535), "version" (unsigned numbers),
// "format" (only 0) and, optionally, "sha256" (text). Other members are
// ignored. Throws the JSON access exceptions for missing or mistyped members,
// std::out_of_range for an identifier beyond 65535 and std::runtime_error
// "Invalid version: <version array>" or "Invalid firmware manifest format".
FirmwareManifest parseFirmwareManifest(const Json::Value& manifest);

}  // namespace Vantrell
