#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include <zaziv/transform.h>
#include <zaziv/triangle.h>

namespace LibZaziv {
namespace stl {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kRecordSize = 50;

// The 80-byte header and the triangle count of a binary STL file.
void writeBinaryHeader(std::ostream* out, uint32_t triangleCount);

// One 50-byte record per triangle. With a transform the corners are placed by
// it and the normal is recomputed from the placed corners.
void writeBinaryRecords(std::ostream* out, const std::vector<Triangle>& triangles,
                        const Transform* transform);

// One facet block per triangle, same placement rule as above.
void writeAsciiRecords(std::ostream* out, const std::vector<Triangle>& triangles,
                       const Transform* transform);

}  // namespace stl
}  // namespace LibZaziv
