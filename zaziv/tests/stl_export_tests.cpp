/*
 * Checks the exported STL bytes and how Zaziv::write picks a format, reports failure and treats
 * the file it replaces. Binary output is taken apart again with record, which rests on readFloat
 * and readUint32, while ASCII output is compared with literal text. The file tests then use the
 * in-memory results of binaryStl and asciiStl as their reference, so they say nothing about the
 * layout itself; that is left to the tests before them.
 */
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zaziv/file_format.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include "archive_test_support.h"

#include <testsupport/temp_dir.h>

using archivetest::asciiStl;
using archivetest::binaryStl;
using archivetest::boxTriangles;
using archivetest::makeMesh;
using archivetest::triangle;
using LibZaziv::Construction;
using LibZaziv::Instance;
using LibZaziv::IOError;
using LibZaziv::Transform;
using LibZaziv::Zaziv;

namespace {

// Puts the bytes together lowest first, so the result does not depend on the machine's own byte
// order. Each byte is widened to 32 unsigned bits before the shift, as 128 or more shifted by 24
// would not fit an int. There is no range check: four bytes must be present from at onwards.
uint32_t readUint32(const std::string& bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

float readFloat(const std::string& bytes, std::size_t at) {
    const uint32_t bits = readUint32(bytes, at);
    float value;
    // Copies the bits unchanged; reading them through a float pointer would break the aliasing
    // rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The twelve floats of record `index`: normal, then three corners.
std::vector<float> record(const std::string& bytes, std::size_t index) {
    std::vector<float> values;
    // The header takes 80 bytes, the count 4 and a record 50: twelve floats and two more bytes.
    // Record 1 therefore starts at 84 + 50 = 134 and its first corner at 134 + 12 = 146.
    for (std::size_t i = 0; i < 12; ++i)
        values.push_back(readFloat(bytes, 84 + 50 * index + 4 * i));
    return values;
}

Transform moved(float x, float y, float z) {
    Transform t;
    t.translation = Eigen::Vector3f(x, y, z);
    return t;
}

TEST(BinaryStl, EmptyThingIsHeaderAndZeroCount) {
    const std::string bytes = binaryStl(Zaziv());
    ASSERT_EQ(bytes.size(), 84u);
    EXPECT_EQ(bytes.compare(0, 15, "libzaziv_export"), 0);
    for (std::size_t i = 15; i < 80; ++i) EXPECT_EQ(bytes[i], '\0') << i;
    EXPECT_EQ(readUint32(bytes, 80), 0u);
}

TEST(BinaryStl, EveryInstanceIsWrittenPlacedWithRecomputedNormals) {
    auto cube = makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1));
    Zaziv thing;
    thing.addInstance(Instance(cube, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(cube, moved(10, 20, 30), Construction("plastic B")));
    const std::string bytes = binaryStl(thing);
    ASSERT_EQ(bytes.size(), 84u + 24 * 50);
    EXPECT_EQ(readUint32(bytes, 80), 24u);
    // Records follow the order of the instances, so record 12 + i is the moved copy of record i.
    // Below, k is used twice: as a component of the normal and as the number of a corner, whose
    // coordinates start at 3 + 3 * k, so 9 to 11 for the last one.
    for (std::size_t i = 0; i < 12; ++i) {
        const std::vector<float> first = record(bytes, i);
        const std::vector<float> second = record(bytes, 12 + i);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(second[k], first[k]);  // normals unchanged by a move
            EXPECT_EQ(second[3 + 3 * k], first[3 + 3 * k] + 10);
            EXPECT_EQ(second[4 + 3 * k], first[4 + 3 * k] + 20);
            EXPECT_EQ(second[5 + 3 * k], first[5 + 3 * k] + 30);
        }
        // The stored normals were zero; the written ones are unit length.
        EXPECT_NEAR(std::hypot(first[0], first[1], first[2]), 1.0f, 1e-6f);
        EXPECT_EQ(bytes[84 + 50 * i + 48], '\0');
        EXPECT_EQ(bytes[84 + 50 * i + 49], '\0');
    }
    // The first face of the box lies at z = 0 and faces down.
    const std::vector<float> bottom = record(bytes, 0);
    EXPECT_EQ(bottom[2], -1.0f);
}

TEST(BinaryStl, ScaledInstanceAndDegenerateTriangle) {
    auto mesh =
        makeMesh("m", {triangle(0, 0, 0, 1, 0, 0, 0, 1, 0), triangle(1, 1, 1, 1, 1, 1, 1, 1, 1)});
    Zaziv thing;
    Transform wide;
    wide.scale = Eigen::Vector3f(2, 1, 1);
    thing.addInstance(Instance(mesh, wide, Construction()));
    const std::string bytes = binaryStl(thing);
    const std::vector<float> flat = record(bytes, 0);
    // The x factor 2 moves the corner (1, 0, 0) to (2, 0, 0), and the normal is still a unit
    // vector along z.
    EXPECT_EQ(flat, (std::vector<float>{0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0}));
    const std::vector<float> degenerate = record(bytes, 1);
    // Three equal corners span no area, so the normal has no direction; zeros are expected instead
    // of the NaN that a division by its length would give.
    EXPECT_EQ(degenerate, (std::vector<float>{0, 0, 0, 2, 1, 1, 2, 1, 1, 2, 1, 1}));
}

TEST(BinaryStl, MeshRecordsWithoutTransformKeepTheStoredNormal) {
    LibZaziv::Triangle t = triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    // Neither of unit length nor the triangle's true normal (0, 0, 1), so a recomputed one could
    // not be mistaken for it.
    t.normal[0] = 0.25f;
    t.normal[1] = 0.5f;
    t.normal[2] = 0.75f;
    auto mesh = makeMesh("m", {t});
    std::ostringstream out;
    mesh->writeStlBinary(&out, nullptr);
    // The mesh writes bare records; 84 filler bytes put them where record() looks.
    const std::string bytes = std::string(84, '\0') + out.str();
    ASSERT_EQ(out.str().size(), 50u);
    EXPECT_EQ(record(bytes, 0),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(AsciiStl, EmptyThingIsTheTwoFrameLines) {
    EXPECT_EQ(asciiStl(Zaziv()), "solid solidname\nendsolid solidname\n");
}

TEST(AsciiStl, FacetLayoutAndNumberFormat) {
    // Streams print six significant digits by default: 1234567 becomes 1.23457e+06, and 0.1f comes
    // out as 0.1 although it is not stored exactly.
    auto mesh = makeMesh("m", {triangle(0.1f, 0, 0, 1234567, 0, 0, 0.2f, 2.5f, 0)});
    Zaziv thing;
    thing.addInstance(Instance(mesh, Transform(), Construction()));
    EXPECT_EQ(asciiStl(thing),
              "solid solidname\n"
              " facet normal 0 0 1\n"
              "  outer loop\n"
              "    vertex 0.1 0 0\n"
              "    vertex 1.23457e+06 0 0\n"
              "    vertex 0.2 2.5 0\n"
              "  endloop\n"
              " endfacet\n"
              "endsolid solidname\n");
}

TEST(WriteFile, DispatchesOnTheFormatObject) {
    testsupport::TempDir folder;
    auto cube = makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1));
    Zaziv thing;
    thing.addInstance(Instance(cube, Transform(), Construction()));

    // Both STL files have the same extension, so the format argument alone decides the layout.
    thing.write(folder.filePath("b.stl"), LibZaziv::kFileFormatStlBinary);
    EXPECT_EQ(testsupport::readFile(folder.filePath("b.stl")), binaryStl(thing));
    thing.write(folder.filePath("a.stl"), LibZaziv::kFileFormatStlAscii);
    EXPECT_EQ(testsupport::readFile(folder.filePath("a.stl")), asciiStl(thing));
    thing.write(folder.filePath("t.zaziv"), LibZaziv::kFileFormatZaziv);
    EXPECT_EQ(testsupport::readFile(folder.filePath("t.zaziv")).compare(0, 2, "PK"), 0);
    // Nothing else is left behind.
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"a.stl", "b.stl", "t.zaziv"}));
}

TEST(WriteFile, RefusesFormatsItCannotWrite) {
    testsupport::TempDir folder;
    // Equal in its fields but at another address: formats are recognized by identity, so the copy
    // is refused like the null pointer.
    const LibZaziv::FileFormat lookalike = *LibZaziv::kFileFormatStlBinary;
    for (const LibZaziv::FileFormat* format :
         {LibZaziv::kFileFormatObj, LibZaziv::kFileFormatInvalid, &lookalike,
          static_cast<const LibZaziv::FileFormat*>(nullptr)}) {
        try {
            Zaziv().write(folder.filePath("x.obj"), format);
            ADD_FAILURE() << "no exception";
        } catch (const IOError& e) {
            EXPECT_EQ(e.type, IOError::kInvalidExportFormat);
            EXPECT_EQ(e.path, folder.filePath("x.obj"));
        }
    }
    EXPECT_TRUE(folder.fileNames().empty());
}

TEST(WriteFile, UnwritablePlacesAreReported) {
    testsupport::TempDir folder;
    const std::string missing = folder.filePath("no-such-folder/x.stl");
    for (const LibZaziv::FileFormat* format :
         {LibZaziv::kFileFormatStlAscii, LibZaziv::kFileFormatStlBinary,
          LibZaziv::kFileFormatZaziv}) {
        try {
            Zaziv().write(missing, format);
            ADD_FAILURE() << format->name;
        } catch (const IOError& e) {
            EXPECT_EQ(e.type, IOError::kOpenForWriteFailed);
            // The path given by the caller is reported, not the name of a temporary file.
            EXPECT_EQ(e.path, missing);
            EXPECT_EQ(e.systemError, ENOENT);
        }
    }
}

TEST(WriteFile, FullDiskIsReportedAndThePreviousFileKept) {
    testsupport::TempDir folder;
    // Distinct triangles, so that even the compressed archive is large.
    std::vector<LibZaziv::Triangle> triangles;
    // 2000 records make a binary file of 84 + 2000 * 50 = 100084 bytes, far over the limit of
    // 1000. f is never negative, so 1 / (f + 1) cannot divide by zero.
    for (int i = 0; i < 2000; ++i) {
        const float f = static_cast<float>(i) * 1.37f;
        triangles.push_back(triangle(f, f * f, 1 / (f + 1), f + 1, f * 3, 0, 0, f * 7, f + 0.5f));
    }
    auto big = makeMesh("big", triangles);
    Zaziv thing;
    thing.addInstance(Instance(big, Transform(), Construction()));
    for (const LibZaziv::FileFormat* format :
         {LibZaziv::kFileFormatStlAscii, LibZaziv::kFileFormatStlBinary,
          LibZaziv::kFileFormatZaziv}) {
        SCOPED_TRACE(format->name);
        const std::string path = folder.filePath("model");
        testsupport::writeFile(path, "previous contents");
        try {
            // The limit begins after the old contents are written and ends with the try block,
            // before the handler and the checks run.
            archivetest::FileSizeLimit limit(1000);
            thing.write(path, format);
            ADD_FAILURE() << "no exception";
        } catch (const IOError& e) {
            EXPECT_EQ(e.type, IOError::kOpenForWriteFailed);
            EXPECT_EQ(e.systemError, EFBIG);
        }
        EXPECT_EQ(testsupport::readFile(path), "previous contents");
        EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"model"});
    }
}

TEST(WriteFile, ReplacingAFileKeepsItsPermissionsAndOwner) {
    testsupport::TempDir folder;
    const std::string path = folder.filePath("m.stl");
    testsupport::writeFile(path, "old");
    chmod(path.c_str(), 0640);
    // Only root may give a file to another user, and so keep it theirs.
    const bool root = geteuid() == 0;
    // Under root the file goes to another user first, so an owner reset to the saving process
    // would show.
    const uid_t owner = root ? 65534 : geteuid();
    if (root) {
        ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    }
    Zaziv().write(path, LibZaziv::kFileFormatStlBinary);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_uid, owner);
    // An empty thing takes 84 bytes and the old contents took 3, so the new data did arrive.
    EXPECT_EQ(info.st_size, 84);
}

}  // namespace
