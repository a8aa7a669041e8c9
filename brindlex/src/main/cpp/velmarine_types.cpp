/*
 * Gives log-friendly text for scan ids and laser choices; an id prints as "MeshID(7)", or as
 * "MeshID(invalid)" when valid() is false.
 */
#include "brindlex/velmarine/ids.h"
#include "brindlex/velmarine/scan_types.h"

namespace brindlex {
namespace velmarine {

namespace {

template <typename ID>
std::string idText(const char* kind, const ID& id) {
    return std::string(kind) + "(" + (id.valid() ? std::to_string(id.id()) : "invalid") + ")";
}

}  // namespace

std::string to_string(const MeshID& id) { return idText("MeshID", id); }

std::string to_string(const PointCloudID& id) { return idText("PointCloudID", id); }

// The switch has no default, so a value outside the four enumerators, for instance from a cast
// integer, falls through to "invalid".
std::string to_string(Laser laser) {
    switch (laser) {
        case NO_LASER:
            return "none";
        case RIGHT_LASER:
            return "right";
        case LEFT_LASER:
            return "left";
        case BOTH_LASERS:
            return "both";
    }
    return "invalid";
}

}  // namespace velmarine
}  // namespace brindlex
