/*
 * Accepts a port when its vendor and product ids both match the same entry of
 * kConnectionWhitelist.
 */
#include "brindlex/connection_whitelist.h"

namespace brindlex {

bool portInConnectionWhitelist(const Port& port) {
    for (const UsbId& id : kConnectionWhitelist) {
        if (id.vendorId == port.vid && id.productId == port.pid) {
            return true;
        }
    }
    return false;
}

}  // namespace brindlex
