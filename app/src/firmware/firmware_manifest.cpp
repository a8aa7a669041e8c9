/*
 * Builds a manifest member by member from JSON and lets the accessors' exceptions pass through, so
 * a caller gets a completely read manifest or none.
 */
#include "firmware/firmware_manifest.h"

#include <network/json_access.h>

#include <stdexcept>

namespace Vantrell {

FirmwareManifest parseFirmwareManifest(const Json::Value& json) {
    FirmwareManifest manifest;
    manifest.description = Json::objectMemberAs<std::string>(json, "description");
    manifest.product = Json::objectMemberAs<std::string>(json, "product");

    for (const Json::Value& machine : Json::objectMember(json, "supported_machines")) {
        UsbDescriptor descriptor;
        descriptor.productId = Json::objectMemberAs<uint16_t>(machine, "pid");
        descriptor.vendorId = Json::objectMemberAs<uint16_t>(machine, "vid");
        manifest.supportedMachines.push_back(descriptor);
    }

    const Json::Value version = Json::objectMember(json, "version");
    if (!version.isArray())
        throw std::runtime_error("Invalid version: " + version.toStyledString());
    for (const Json::Value& number : version) {
        // Turns away negative numbers, fractions, text and values beyond 32 bits before asUInt
        // converts them. An array without elements passes and leaves the version empty.
        if (!number.isUInt()) {
            throw std::runtime_error("Invalid version: " + version.toStyledString());
        }
        manifest.version.push_back(number.asUInt());
    }

    if (Json::objectMemberAs<unsigned>(json, "format") != 0) {
        throw std::runtime_error("Invalid firmware manifest format");
    }

    // An absent hash leaves the optional empty, while one of the wrong type throws instead of
    // counting as absent.
    if (json.isMember("sha256"))
        manifest.sha256 = Json::objectMemberAs<std::string>(json, "sha256");
    return manifest;
}

}  // namespace Vantrell
