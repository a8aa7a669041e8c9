/*
 * Checks the library's value types against literal expectations: the format table, the error
 * texts, version order and parsing, transforms, and the container of instances. The tests share no
 * fixture and build what they need themselves, often as a table of rows that a loop walks through.
 * Later tests lean on what earlier ones cover: parsed versions are judged with the comparison
 * operators, and a matrix that was taken apart is put together again. Rotations go through
 * expectSameRotation, because two different quaternions can mean one turn.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zaziv/construction.h>
#include <zaziv/file_format.h>
#include <zaziv/format_version.h>
#include <zaziv/instance.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/mesh_error.h>
#include <zaziv/transform.h>
#include <zaziv/version.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

using LibZaziv::Construction;
using LibZaziv::FileFormat;
using LibZaziv::Instance;
using LibZaziv::IOError;
using LibZaziv::MeshError;
using LibZaziv::Transform;
using LibZaziv::Zaziv;
using Vantrell::Version;

namespace Vantrell {
// Lets failed expectations show versions readably.
void PrintTo(const Version& v, std::ostream* os) {
    *os << v.number(0) << '.' << v.number(1) << '.' << v.number(2) << '.' << v.number(3);
}
}  // namespace Vantrell

namespace {

TEST(FileFormats, ListsTheFourRealFormatsInOrder) {
    // Bound by reference, because the last check compares addresses; a copy taken here would make
    // it fail.
    const auto& formats = LibZaziv::allFileFormats();
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0], LibZaziv::kFileFormatObj);
    EXPECT_EQ(formats[1], LibZaziv::kFileFormatStlAscii);
    EXPECT_EQ(formats[2], LibZaziv::kFileFormatStlBinary);
    EXPECT_EQ(formats[3], LibZaziv::kFileFormatZaziv);
    for (const FileFormat* f : formats) EXPECT_NE(f, LibZaziv::kFileFormatInvalid);
    // The same list object on every call.
    EXPECT_EQ(&formats, &LibZaziv::allFileFormats());
}

TEST(FileFormats, FieldsOfEveryFormat) {
    struct Row {
        const FileFormat* format;
        const char* name;
        const char* extension;
        bool readable;
        bool writable;
    };
    const Row rows[] = {
        {LibZaziv::kFileFormatInvalid, "<invalid>", "<invalid>", false, false},
        {LibZaziv::kFileFormatObj, "Wavefront OBJ", "obj", true, false},
        {LibZaziv::kFileFormatStlAscii, "ASCII STL", "stl", true, true},
        {LibZaziv::kFileFormatStlBinary, "Binary STL", "stl", true, true},
        {LibZaziv::kFileFormatZaziv, "Zaziv", "zaziv", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.format->name, row.name);
        EXPECT_EQ(row.format->extension, row.extension);
        EXPECT_EQ(row.format->readable, row.readable);
        EXPECT_EQ(row.format->writable, row.writable);
    }
    // The two STL formats are different objects with equal extensions.
    EXPECT_NE(LibZaziv::kFileFormatStlAscii, LibZaziv::kFileFormatStlBinary);
}

TEST(FileFormats, ExtensionIsReadableOnlyWhenExactlyKnown) {
    // A match takes the whole text in its exact case, without a dot or blanks. "<invalid>" is the
    // extension text of the invalid format and still answers false, and "Zaziv" is a format's
    // name, not its extension.
    const std::pair<const char*, bool> cases[] = {
        {"stl", true},   {"obj", true},        {"zaziv", true}, {"thing", false}, {"STL", false},
        {".stl", false}, {"<invalid>", false}, {"", false},     {"stl ", false},  {"Zaziv", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LibZaziv::isExtensionReadable(c.first), c.second) << '"' << c.first << '"';
    }
}

TEST(Errors, IOErrorTextsForEveryType) {
    const std::pair<int, const char*> cases[] = {
        {0, "kOpenForReadFailed"},     {1, "kOpenForWriteFailed"},
        {2, "kInvalidExportFormat"},   {3, "kZipFileEmpty"},
        {4, "kZazivManifestMissing"},  {5, "kZazivManifestParseFailed"},
        {6, "Invalid IOError::Type"},  {9, "Invalid IOError::Type"},
        {-1, "Invalid IOError::Type"},
    };
    for (const auto& c : cases) {
        const IOError e(static_cast<IOError::Type>(c.first), "p");
        EXPECT_STREQ(e.typeString(), c.second) << c.first;
    }
}

TEST(Errors, IOErrorFormattedStringAndFields) {
    const IOError e(IOError::kZipFileEmpty, "x.zaziv");
    EXPECT_EQ(e.formattedString(), "LibZaziv::IOError(kZipFileEmpty, \"x.zaziv\")");
    EXPECT_STREQ(e.what(), "IOError");
    EXPECT_EQ(e.path, "x.zaziv");
    EXPECT_EQ(e.type, IOError::kZipFileEmpty);

    const IOError copy(e);
    EXPECT_EQ(copy.formattedString(), e.formattedString());
    EXPECT_EQ(IOError(static_cast<IOError::Type>(9), "a b").formattedString(),
              "LibZaziv::IOError(Invalid IOError::Type, \"a b\")");
    // Caught as the standard base.
    try {
        throw IOError(IOError::kOpenForReadFailed, "f");
    } catch (const std::runtime_error& caught) {
        EXPECT_STREQ(caught.what(), "IOError");
    }
}

TEST(Errors, MeshErrorTexts) {
    const MeshError e(MeshError::kInvalidVertexIndex);
    EXPECT_EQ(e.formattedString(), "LibZaziv::MeshError(kInvalidVertexIndex)");
    EXPECT_STREQ(e.what(), "MeshError");
    // The degenerate-matrix value has no name of its own.
    const MeshError degenerate(static_cast<MeshError::Type>(1));
    // Value 1 is what Transform throws for a matrix it cannot take apart. Code that handles that
    // case must compare the number, as the text is the fallback one.
    EXPECT_STREQ(degenerate.typeString(), "Invalid MeshError::Type");
    EXPECT_EQ(degenerate.formattedString(), "LibZaziv::MeshError(Invalid MeshError::Type)");
}

TEST(Errors, VersionErrorCarriesBothVersions) {
    const LibZaziv::VersionError e(Version(0, 1, 2, 0));
    EXPECT_STREQ(e.what(), "Zaziv Version Error");
    EXPECT_EQ(e.currentVersion, Version(0, 1, 1, 1));
    EXPECT_EQ(e.fileVersion, Version(0, 1, 2, 0));
}

TEST(Versions, CompareNumberByNumberFromTheFirst) {
    EXPECT_EQ(Version(), Version(0, 0, 0, 0));
    EXPECT_EQ(LibZaziv::getCurrentZazivVersion(), Version(0, 1, 1, 1));
    // Each row: a < b.
    const std::pair<Version, Version> ordered[] = {
        {Version(0, 1, 1, 1), Version(0, 2, 0, 0)},  {Version(0, 1, 0, 9), Version(0, 1, 1, 1)},
        {Version(0, 1, 1, 1), Version(0, 1, 1, 2)},  {Version(-1, 9, 9, 9), Version(0, 0, 0, 0)},
        {Version(1, 0, 0, 0), Version(2, -5, 0, 0)},
    };
    for (const auto& p : ordered) {
        EXPECT_LT(p.first, p.second);
        EXPECT_LE(p.first, p.second);
        EXPECT_GT(p.second, p.first);
        EXPECT_GE(p.second, p.first);
        EXPECT_NE(p.first, p.second);
        EXPECT_FALSE(p.second < p.first);
    }
    const Version v(3, 4, 5, 6);
    EXPECT_EQ(v.number(0), 3);
    EXPECT_EQ(v.number(3), 6);
    // Valid indexes run from 0 to 3; one past the end answers 0.
    EXPECT_EQ(v.number(4), 0);
}

TEST(Versions, FromNamespace) {
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    // The expected values fit a reading from the right: take the number after the last separator,
    // cut the text there, and repeat. "1.2" gives 2 for the fourth number and leaves "1", which
    // has no separator and so serves for the other three, making 1.1.1.2. A piece without leading
    // digits counts as 0, while a blank or a sign before the digits is accepted.
    const std::pair<const char*, Version> cases[] = {
        {"http://example.invalid/ns/zaziv.0.1.1.1", Version(0, 1, 1, 1)},
        {"http://example.invalid/ns/zaziv.0.2.0.0", Version(0, 2, 0, 0)},
        {"zaziv.0.1.0.9", Version(0, 1, 0, 9)},
        {"", Version(0, 0, 0, 0)},
        {"no digits here", Version(0, 0, 0, 0)},
        // Without any separator every number reads the whole text.
        {"7", Version(7, 7, 7, 7)},
        // The fourth number may also follow a slash.
        {"a.1.2.3/4", Version(1, 2, 3, 4)},
        // Leading digits count, the rest is ignored.
        {"x.1a.2b.3c.4d", Version(1, 2, 3, 4)},
        {"x. 5.+6.-7.8", Version(5, 6, -7, 8)},
        // Too few separators: the leftover is read again.
        {"1.2", Version(1, 1, 1, 2)},
        // Numbers too large for 32 bits saturate instead of overflowing.
        {"ns/zaziv.99999999999999999999.1.1.1", Version(kMax, 1, 1, 1)},
        {"ns/zaziv.0.1.1.-99999999999999999999", Version(0, 1, 1, kMin)},
        {"ns/zaziv.0.1.1.2147483647", Version(0, 1, 1, kMax)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LibZaziv::fromNamespace(c.first), c.second) << '"' << c.first << '"';
    }
    EXPECT_GT(LibZaziv::fromNamespace("http://example.invalid/ns/zaziv.0.2.0.0"),
              LibZaziv::getCurrentZazivVersion());
}

// Compares two rotations up to the sign of the quaternion.
void expectSameRotation(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b) {
    // A quaternion and its negative describe the same turn, so the absolute value is taken. For
    // unit quaternions, which both arguments must be, the dot product is the cosine of half the
    // angle between the rotations; a tolerance of 1e-5 lets them differ by about 0.009 radians,
    // half a degree.
    const float dot = std::fabs(a.coeffs().dot(b.coeffs()));
    EXPECT_NEAR(dot, 1.0f, 1e-5f) << a.coeffs().transpose() << " vs " << b.coeffs().transpose();
}

TEST(Transforms, DefaultIsIdentity) {
    const Transform t;
    EXPECT_EQ(t.translation, Eigen::Vector3f::Zero());
    EXPECT_EQ(t.scale, Eigen::Vector3f::Ones());
    EXPECT_EQ(t.rotation.coeffs(), Eigen::Vector4f(0, 0, 0, 1));  // x, y, z, w
    EXPECT_TRUE(t.asAffine3f().matrix().isApprox(Eigen::Matrix4f::Identity()));
    EXPECT_EQ(t.asAffine3f().matrix().row(3), Eigen::RowVector4f(0, 0, 0, 1));
}

TEST(Transforms, AffineIsTranslationRotationScale) {
    const Eigen::Quaternionf q(Eigen::AngleAxisf(0.7f, Eigen::Vector3f(1, 2, 3).normalized()));
    const Transform t(Eigen::Vector3f(1, 2, 3), q, Eigen::Vector3f(2, 3, 4));
    const Eigen::Vector3f p(0.5f, -1.0f, 2.0f);
    // Worked out without the matrix: scaling turns (0.5, -1, 2) into (1, -3, 8), then comes the
    // rotation, and the translation is added last. The unequal factors make a swap of scale and
    // rotation visible.
    const Eigen::Vector3f expected =
        Eigen::Vector3f(1, 2, 3) + q * Eigen::Vector3f(p.x() * 2, p.y() * 3, p.z() * 4);
    EXPECT_TRUE((t.asAffine3f() * p).isApprox(expected, 1e-5f));
}

TEST(Transforms, MatrixDecompositionRoundTrips) {
    struct Row {
        const char* what;
        Eigen::Vector3f translation;
        Eigen::Quaternionf rotation;
        Eigen::Vector3f scale;
    };
    using Eigen::AngleAxisf;
    using Eigen::Quaternionf;
    using Eigen::Vector3f;
    // A half turn has a 3x3 trace of 1 + 2 * cos(180 degrees) = -1, and the corner 1 of the 4x4
    // matrix brings that to 0. A formula that divides by the root of the trace cannot be used
    // there, so each axis gets its own row.
    const float halfTurn = static_cast<float>(M_PI);
    const Row rows[] = {
        {"90 degrees about z", Vector3f(10, -5, 2),
         Quaternionf(AngleAxisf(static_cast<float>(M_PI / 2), Vector3f::UnitZ())),
         Vector3f(2, 1, 0.5f)},
        // Half turns have a zero trace and take the other three branches.
        {"half turn about x", Vector3f(0, 0, 0),
         Quaternionf(AngleAxisf(halfTurn, Vector3f::UnitX())), Vector3f(1, 1, 1)},
        {"half turn about y", Vector3f(1, 1, 1),
         Quaternionf(AngleAxisf(halfTurn, Vector3f::UnitY())), Vector3f(3, 3, 3)},
        {"half turn about z", Vector3f(-1, 0, 7),
         Quaternionf(AngleAxisf(halfTurn, Vector3f::UnitZ())), Vector3f(0.1f, 5, 1)},
        {"oblique axis", Vector3f(100, 200, -300),
         Quaternionf(AngleAxisf(2.5f, Vector3f(-1, 2, 0.5f).normalized())), Vector3f(1, 2, 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Transform original(row.translation, row.rotation, row.scale);
        const Transform back(Eigen::Matrix4f(original.asAffine3f().matrix()));
        // isApprox measures the error against the size of the vectors, so the row with a zero
        // translation passes only if the result is exactly zero.
        EXPECT_TRUE(back.translation.isApprox(row.translation, 1e-5f)) << back.translation;
        EXPECT_TRUE(back.scale.isApprox(row.scale, 1e-5f)) << back.scale;
        expectSameRotation(back.rotation, row.rotation);
        EXPECT_TRUE(back.asAffine3f().matrix().isApprox(original.asAffine3f().matrix(), 1e-4f));
    }
}

TEST(Transforms, DegenerateMatrixIsRefusedWithItsMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Eigen::Matrix4f zeroColumn = Eigen::Matrix4f::Identity();
    zeroColumn.col(1).setZero();
    Eigen::Matrix4f parallel = Eigen::Matrix4f::Identity();
    // Both columns have a length, but once the part along (0, 1, 0) is taken from (0, 2, 0),
    // nothing is left for a third axis.
    parallel.block<3, 1>(0, 2) = Eigen::Vector3f(0, 2, 0);  // same direction as column 1
    Eigen::Matrix4f notANumber = Eigen::Matrix4f::Identity();
    // Comparisons with NaN are false, so a check that only asks whether a length is too small
    // would let this matrix through.
    notANumber(0, 0) = nan;
    for (const Eigen::Matrix4f& m : {zeroColumn, parallel, notANumber}) {
        // GoogleTest allows one capture of a stream at a time, so this one must be fetched before
        // the next matrix begins. That is done after the try block, where both outcomes arrive.
        testing::internal::CaptureStderr();
        try {
            Transform t(m);
            ADD_FAILURE() << "no exception for\n" << m;
        } catch (const MeshError& e) {
            EXPECT_EQ(static_cast<int>(e.type), 1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Transform convertMatrix4x4ToAffine3f: Degenerate rotation matrix\n");
    }
}

TEST(Transforms, LastRowIsIgnoredAndShearIsRemoved) {
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m.row(3) << 5, 6, 7, 8;
    m(0, 1) = 1.0f;  // column 1 leans along column 0
    const Transform t(m);
    // Column 1 is (1, 1, 0), of length 1.414. Without its part along column 0 it is (0, 1, 0), and
    // that length, 1, is what counts as the scale.
    EXPECT_TRUE(t.scale.isApprox(Eigen::Vector3f(1, 1, 1)));
    expectSameRotation(t.rotation, Eigen::Quaternionf::Identity());
}

TEST(Transforms, HeapStorageIsAligned) {
    // Eigen's vectorized code needs 16-byte alignment for members such as the quaternion. Single,
    // array and nothrow new are separate forms, so each is tried.
    std::unique_ptr<Transform> one(new Transform());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one.get()) % 16, 0u);
    std::unique_ptr<Transform[]> many(new Transform[3]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many.get()) % 16, 0u);
    Transform* quiet = new (std::nothrow) Transform();
    // nothrow new reports failure by a null pointer, which would pass the modulo check below
    // unnoticed.
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(quiet) % 16, 0u);
    delete quiet;
}

TEST(Things, ConstructionNamesAreDistinctAndSorted) {
    Zaziv thing;
    EXPECT_TRUE(thing.construction_names().empty());
    // The names are collected from instances that have no mesh at all. The empty string counts as
    // a name of its own, so four instances give three names.
    for (const char* name : {"plastic B", "plastic A", "plastic B", ""}) {
        thing.addInstance(Instance(nullptr, Transform(), Construction(name)));
    }
    const std::set<std::string> expected = {"", "plastic A", "plastic B"};
    EXPECT_EQ(thing.construction_names(), expected);
    EXPECT_EQ(thing.instances().size(), 4u);
    EXPECT_EQ(thing.instances()[1].construction().name, "plastic A");
    EXPECT_EQ(Construction().name, "");
}

TEST(Things, InstancesKeepOrderAndCopiesAreIndependent) {
    Zaziv thing;
    for (int i = 0; i < 5; ++i) {
        Transform t;
        t.translation.x() = static_cast<float>(i);
        thing.addInstance(Instance(nullptr, t, Construction("plastic A")));
    }
    Zaziv copy(thing);
    thing.clear();
    EXPECT_TRUE(thing.instances().empty());
    ASSERT_EQ(copy.instances().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(copy.instances()[i].transform().translation.x(), static_cast<float>(i));
        // The elements lie one after another in one block, so this holds only if the block is
        // aligned and the size of an Instance is a multiple of 16.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&copy.instances()[i]) % 16, 0u);
    }
    thing = copy;
    EXPECT_EQ(thing.instances().size(), 5u);
}

TEST(Things, MeshesAreDistinctByIdentityAndShared) {
    // The set of shared pointers compares addresses, so a and b make two entries despite their
    // equal contents, while the second instance of a adds none.
    auto a = LibZaziv::Mesh::emptyMesh("a", false);
    auto b = LibZaziv::Mesh::emptyMesh("a", false);  // equal, but another object
    Zaziv thing;
    thing.addInstance(Instance(a, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(b, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(a, Transform(), Construction("plastic B")));
    const std::set<std::shared_ptr<LibZaziv::Mesh>> expected = {a, b};
    EXPECT_EQ(thing.meshes(), expected);

    // Copies share the meshes; assignment of an instance copies all three parts.
    const Zaziv copy = thing;
    EXPECT_EQ(copy.instances()[0].mesh(), a);
    // Starts as a copy of the instance with b and "plastic A", so the values checked below can
    // come only from the assignment.
    Instance instance = thing.instances()[1];
    instance = thing.instances()[2];
    EXPECT_EQ(instance.mesh(), a);
    EXPECT_EQ(instance.construction().name, "plastic B");
    EXPECT_EQ(a.use_count(), 7);  // a, expected, thing (2), copy (2), instance
    thing.clear();
    // clear() drops the two instances in thing, 7 - 2 = 5; the others keep the mesh alive.
    EXPECT_EQ(a.use_count(), 5);
}

}  // namespace
