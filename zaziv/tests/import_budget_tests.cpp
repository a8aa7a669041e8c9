#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <zaziv/memory_error.h>
#include <zaziv/mesh.h>

#include "archive_test_support.h"
#include "import_budget.h"

namespace {

// A binary STL image: the header text, the count it claims and `records`
// records of zeros.
std::string binaryStl(const std::string& header, uint32_t count, std::size_t records) {
    std::string bytes = header;
    bytes.resize(80, '\0');
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
    bytes.append(50 * records, '\0');
    return bytes;
}

void appendRecord(std::string& bytes, const float (&record)[12]) {
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    bytes.append(2, '\0');
}

// `count` separate triangles on a grid of `spacing`: at 1 neighbours touch
// at a corner, beyond that each triangle is a part of its own.
std::vector<char> separateTriangles(uint32_t count, float spacing) {
    std::string bytes = binaryStl("separate", count, 0);
    bytes.reserve(84 + 50 * std::size_t{count});
    for (uint32_t i = 0; i < count; ++i) {
        const float x = spacing * static_cast<float>(i % 1000),
                    y = spacing * static_cast<float>(i / 1000);
        appendRecord(bytes, {0, 0, 1, x, y, 0, x + 1, y, 0, x, y + 1, 0});
    }
    return std::vector<char>(bytes.begin(), bytes.end());
}

// A square surface of `count` triangles (`count` even), one part.
std::vector<char> surface(uint32_t count) {
    std::string bytes = binaryStl("surface", count, 0);
    bytes.reserve(84 + 50 * std::size_t{count});
    const uint32_t side = 100;
    for (uint32_t q = 0; q < count / 2; ++q) {
        const float x = static_cast<float>(q % side), y = static_cast<float>(q / side);
        appendRecord(bytes, {0, 0, 1, x, y, 0, x + 1, y, 0, x + 1, y + 1, 0});
        appendRecord(bytes, {0, 0, 1, x, y, 0, x + 1, y + 1, 0, x, y + 1, 0});
    }
    return std::vector<char>(bytes.begin(), bytes.end());
}

uint64_t virtualSize() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 7, "VmSize:") == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// Sets an address-space limit of what is mapped now and `more` bytes.
bool limitAddressSpaceTo(uint64_t more) {
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = virtualSize() + more;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

TEST(ImportBudget, TriangleCountsComeFromTheFile) {
    const std::string facet =
        "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
        " endloop\nendfacet\n";
    struct Row {
        const char* what;
        std::string bytes;
        uint64_t triangles;
    };
    const Row rows[] = {
        {"binary", binaryStl("binary", 7, 7), 7},
        {"binary with a header of 'solid'", binaryStl("solid part", 7, 7), 7},
        {"binary with bytes after its records", binaryStl("x", 3, 5), 3},
        {"binary claiming more than it holds", binaryStl("x", 1000000, 2), 0},
        {"ASCII", "solid a\n" + facet + facet + facet + "endsolid a\n", 3},
        {"ASCII after blank lines", "\n\n  solid a\n" + facet + "endsolid a\n", 1},
        {"OBJ of a triangle, a quad and a pentagon",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 0\n"
         "f 1 2 3\n  f 1/1 2/2 3/3 4/4\r\nf\t1 2 3 4 5\n# f 1 2 3\n",
         6},
        {"nothing", "", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LibZaziv::estimatedTriangleCount(row.bytes.data(), row.bytes.size()),
                  row.triangles)
            << row.what;
    }
}

TEST(ImportBudget, AMeshLargerThanTheMemoryLeftIsRefusedBeforeReading) {
    const std::vector<char> big = separateTriangles(600000, 1);
    const archivetest::ChildEnd end = archivetest::runInChild([&big] {
        // Room for 64 MiB more: the import of 600,000 triangles needs more.
        if (!limitAddressSpaceTo(uint64_t{64} << 20)) return 77;
        try {
            LibZaziv::Mesh::fromMemory(big, "big.stl", "stl");
            return 3;
        } catch (const LibZaziv::MemoryError& e) {
            const std::string text = e.what();
            if (text.rfind("cannot import big.stl: it needs about ", 0) != 0 ||
                text.find(" MiB of memory, ") == std::string::npos ||
                e.neededBytes <= e.availableBytes || e.availableBytes > (uint64_t{64} << 20)) {
                return 4;
            }
        } catch (const std::bad_alloc&) {
            return 2;
        }
        // Small meshes still come in under the same limit.
        const std::vector<char> small = separateTriangles(10, 1);
        return LibZaziv::Mesh::fromMemory(small, "small.stl", "stl")->triangles().size() == 10 ? 0
                                                                                               : 5;
    });
    if (end.code == 77) GTEST_SKIP() << "cannot set an address-space limit";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << "2: ran out of memory unannounced, 3: imported, 4: wrong report";
}

// 100,000 triangles are few enough to pass the look at the file; as that
// many parts they need several times the memory a surface of as many triangles
// needs, and are refused once the parts are known, before they are built.
TEST(ImportBudget, ManyLoosePartsAreRefusedBeforeTheyAreBuilt) {
    const std::vector<char> loose = separateTriangles(100000, 3);
    const std::vector<char> whole = surface(100000);
    const archivetest::ChildEnd end = archivetest::runInChild([&] {
        if (!limitAddressSpaceTo(uint64_t{160} << 20)) return 77;
        try {
            const auto mesh = LibZaziv::Mesh::fromMemory(whole, "surface.stl", "stl");
            if (mesh->triangles().size() != 100000) return 6;
        } catch (const std::bad_alloc&) {
            return 5;
        }
        try {
            LibZaziv::Mesh::fromMemory(loose, "loose.stl", "stl");
            return 3;
        } catch (const LibZaziv::MemoryError& e) {
            const std::string text = e.what();
            if (text.rfind("cannot import loose.stl: it needs about ", 0) != 0 ||
                e.neededBytes <= e.availableBytes) {
                return 4;
            }
        } catch (const std::bad_alloc&) {
            return 2;
        }
        return 0;
    });
    if (end.code == 77) GTEST_SKIP() << "cannot set an address-space limit";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << "2: ran out of memory unannounced, 3: imported, 4: wrong report, "
                              "5 or 6: the surface did not come in";
}

}  // namespace
