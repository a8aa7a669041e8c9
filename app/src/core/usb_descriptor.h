#pragma once

#include <cstdint>
#include <string>

// A USB device's vendor and product identifier and its serial number text
// (empty where only the kind of device matters).
struct UsbDescriptor {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serial;
};
