/*
 * Three float coordinates that start at zero and compare exactly, without tolerance.
 */
#pragma once

namespace brindlex {

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const Vector3f& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

}  // namespace brindlex
