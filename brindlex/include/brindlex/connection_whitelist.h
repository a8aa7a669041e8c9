#pragma once

#include <cstddef>

#include <brindlex/port.h>

namespace brindlex {

// The USB identity of a device.
struct UsbId {
    int vendorId;
    int productId;
};

// The printer models of the suite: a port with one of these identities is
// connected as soon as it appears, without asking the user.
inline constexpr UsbId kConnectionWhitelist[] = {
    {0x7E57, 0x0001},  // Corvela, one extruder
    {0x7E57, 0x0002},  // Corvela, two extruders
    {0x7E57, 0x0003},  // Corvela 2
    {0x7E57, 0x0004},  // Corvela 2X
    {0x7E57, 0x0005},  // Quintor, one extruder
    {0x7E57, 0x0006},  // Quintor, two extruders
};

// True when the port's USB vendor and product id are in the whitelist.
bool portInConnectionWhitelist(const Port& port);

}  // namespace brindlex
