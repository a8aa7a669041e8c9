#pragma once

#include <vector>

namespace brindlex {

// One point of a scan: position and normal.
struct ScanPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;

    bool operator==(const ScanPoint& other) const {
        return x == other.x && y == other.y && z == other.z && nx == other.nx && ny == other.ny &&
               nz == other.nz;
    }
};

using ScanPointCloud = std::vector<ScanPoint>;

}  // namespace brindlex
