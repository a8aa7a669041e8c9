/*
 * Turns STL bytes into a Mesh, three corners to a triangle, and a Mesh back into binary STL.
 * readStl loads the whole file and hands it to parseStl, which reads triangles directly when the
 * length fits the stored count and otherwise tries bytes that begin with "solid" as text. Input
 * that fits neither form ends in a std::runtime_error that starts with the given name.
 */
#include <simscanner/stl.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace simscanner {

namespace {

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kTriangleBytes = 50;

// memcpy, because p need not be aligned for a 32-bit read. The bytes are taken in the machine's
// own order.
std::uint32_t readU32(const char* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

Vec3 readVec3(const char* p) {
    float v[3];
    std::memcpy(v, p, 12);
    return {v[0], v[1], v[2]};
}

// A text STL: "vertex x y z" lines, three to a facet.
Mesh parseText(const std::string& bytes, const std::string& name) {
    Mesh mesh;
    std::istringstream in(bytes);
    std::string word;
    while (in >> word) {
        if (word != "vertex") {
            continue;
        }
        Vec3 p;
        if (!(in >> p.x >> p.y >> p.z)) {
            throw std::runtime_error(name + ": a vertex without three numbers");
        }
        mesh.corners.push_back(p);
    }
    if (mesh.corners.empty() || mesh.corners.size() % 3 != 0) {
        throw std::runtime_error(name + ": no whole triangles in the STL text");
    }
    return mesh;
}

}  // namespace

Mesh parseStl(const std::string& bytes, const std::string& name) {
    if (bytes.size() >= kHeaderBytes + 4) {
        // Held in 64 bits so that count * 50 below cannot wrap, even for a count near 2^32.
        const std::uint64_t count = readU32(bytes.data() + kHeaderBytes);
        // A binary file is exactly as long as its count says; some text
        // files start with "solid" and some binary ones too, so the size
        // decides.
        if (count > 0 && bytes.size() == kHeaderBytes + 4 + count * kTriangleBytes) {
            Mesh mesh;
            mesh.corners.reserve(count * 3);
            const char* p = bytes.data() + kHeaderBytes + 4;
            for (std::uint64_t i = 0; i < count; ++i, p += kTriangleBytes) {
                for (int corner = 0; corner < 3; ++corner) {
                    // The first 12 bytes of a record are its stored normal, which is skipped;
                    // corner 1 starts at byte 24.
                    mesh.corners.push_back(readVec3(p + 12 + 12 * corner));
                }
            }
            return mesh;
        }
    }
    if (bytes.compare(0, 5, "solid") == 0) {
        return parseText(bytes, name);
    }
    throw std::runtime_error(name + ": not an STL file");
}

Mesh readStl(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parseStl(bytes.str(), path);
}

std::string encodeStl(const Mesh& mesh) {
    const std::uint32_t count = std::uint32_t(mesh.triangleCount());
    std::string data(kHeaderBytes, '\0');
    const char title[] = "simulated scanner object";
    std::memcpy(data.data(), title, sizeof title - 1);
    data.reserve(kHeaderBytes + 4 + std::size_t(count) * kTriangleBytes);
    data.append(reinterpret_cast<const char*>(&count), 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vec3* t = &mesh.corners[std::size_t(i) * 3];
        const Vec3 n = normalized(cross(t[1] - t[0], t[2] - t[0]));
        for (const Vec3& v : {n, t[0], t[1], t[2]}) {
            const float xyz[3] = {v.x, v.y, v.z};
            data.append(reinterpret_cast<const char*>(xyz), 12);
        }
        // Two closing bytes bring the record to 4 * 12 + 2 = 50, the length parseStl counts on.
        data.append(2, '\0');
    }
    return data;
}

}  // namespace simscanner
