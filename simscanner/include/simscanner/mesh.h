#pragma once

#include <simscanner/vec3.h>

#include <cstddef>
#include <vector>

namespace simscanner {

// A triangle soup: three corners per triangle, counter-clockwise seen from
// outside (the renderer lights both sides, so a mesh wound the other way
// still shows).
struct Mesh {
    std::vector<Vec3> corners;

    std::size_t triangleCount() const { return corners.size() / 3; }
};

// The mesh moved so that it stands on the turntable: the middle of its
// outline on the turntable's axis (x = y = 0) and its lowest point on the
// turntable's top (z = 0). An empty mesh stays empty.
Mesh placedOnTurntable(Mesh mesh);

// The object the simulated scanner holds when nothing else is put on it: a
// closed vase of about 70 mm by 110 mm, round at the foot and three-lobed
// toward the neck, so that a turn of the turntable shows it differently.
// Stands on the turntable already.
Mesh sampleObject();

}  // namespace simscanner
