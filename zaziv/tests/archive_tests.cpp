/*
 * Checks, with GoogleTest, how a Zaziv is written to and read back from a zip holding binary STL
 * meshes and a manifest.json. Most tests build an archive in the fixture's temporary folder, read
 * it into a Zaziv and compare instances, meshes, placements and the list of skipped entries.
 * Damaged input comes from editing the JSON manifest before it is zipped, or from patching the
 * finished zip's bytes at fixed header offsets. Two outcomes are kept apart: a faulty part is
 * dropped or defaulted while the read goes on, whereas an unusable archive or manifest throws and
 * leaves no instances. Tests that expect messages capture stderr just before the read and collect
 * it right after.
 */
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>
#include <minizip/unzip.h>

#include <zaziv/format_version.h>
#include <zaziv/io_error.h>
#include <zaziv/mesh.h>
#include <zaziv/mesh_error.h>
#include <zaziv/skipped_entry.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

#include "archive_entry_names.h"
#include "archive_test_support.h"
#include "zip_archive.h"

#include <testsupport/json.h>
#include <testsupport/temp_dir.h>

using archivetest::boxTriangles;
using archivetest::makeMesh;
using LibZaziv::Construction;
using LibZaziv::Instance;
using LibZaziv::IOError;
using LibZaziv::Transform;
using LibZaziv::Zaziv;

namespace {

using testsupport::parseJson;
using testsupport::styledJson;

// Sets the translation and leaves the other members of the transform at their defaults, so the
// expected matrix is the identity with x, y and z in its last column.
Transform placed(float x, float y, float z) {
    Transform t;
    t.translation = Eigen::Vector3f(x, y, z);
    return t;
}

// What a read left out, one description per line.
std::string skippedOf(const Zaziv& thing) {
    // The lines follow the order of skippedEntries(), so comparing the whole text checks the
    // content, the order and the number of entries at once. A read that left nothing out gives an
    // empty text.
    std::string text;
    for (const LibZaziv::SkippedEntry& entry : thing.skippedEntries()) {
        text += entry.description() + "\n";
    }
    return text;
}

// A thing with a recognisable mesh in an archive, and a manifest to go with it.
struct ArchiveFixture : public ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so fixed names such as in.zaziv do not
    // meet between tests, though two uses within one test do.
    testsupport::TempDir folder;
    // Filled by SetUp() with a unit cube as binary STL: an 80-byte header, a 4-byte count and 12
    // triangles of 50 bytes, 684 bytes in all. Tests that shorten it or change its declared size
    // rely on this layout.
    std::string cubeStl;

    // Lets the library's own STL writer produce the bytes, with a default transform so the
    // coordinates stay those of the box. A broken writeStlBinary() would therefore upset most
    // tests of this fixture.
    void SetUp() override {
        std::ostringstream out;
        Zaziv single;
        single.addInstance(
            Instance(makeMesh("c", boxTriangles(0, 0, 0, 1, 1, 1)), Transform(), Construction()));
        single.writeStlBinary(&out);
        cubeStl = out.str();
    }

    // A valid manifest with one instance of cube.stl; edit it before writing.
    static Json::Value manifest() {
        // Parsed anew on each call, so a test may change its copy freely. The matrix is given row
        // by row and its fourth column moves the cube to (5, 6, 7); the nonzero translation lets
        // tests tell an applied transform from a defaulted one.
        return parseJson(R"({
            "namespace": "http://example.invalid/ns/zaziv.0.1.1.1",
            "instances": {"instance1": {"object": "cube.stl", "xform": "transform1",
                                        "construction": "plastic A", "scale": "mm"}},
            "transformations": {"transform1": {"matrix": [[1,0,0,5],[0,1,0,6],[0,0,1,7],[0,0,0,1]]}}
        })");
    }

    // The text goes in unparsed, so it may be broken JSON. The file name is fixed: a second call
    // in the same test overwrites the first archive, so keep its bytes with readFile() if they are
    // still needed. cube.stl is written first, which the byte-patching tests depend on when they
    // take the first header found.
    std::string archiveWith(const std::string& manifestText) {
        const std::string path = folder.filePath("in.zaziv");
        archivetest::writeZip(path, {{"cube.stl", cubeStl}, {"manifest.json", manifestText}});
        return path;
    }

    // Reads an archive into a thing that held an instance before.
    Zaziv readInto(const std::string& path) {
        // The old instance has no counterpart in the archives, so the counts checked by callers
        // also prove that read() replaces the content instead of adding to it. Exceptions from
        // read() pass through to the caller.
        Zaziv thing;
        thing.addInstance(Instance(nullptr, Transform(), Construction("old")));
        thing.read(path);
        return thing;
    }

    // Requires read() to throw an IOError of the given type that carries the path it was asked to
    // read. An exception of another type is not caught here and fails the calling test.
    void expectIOError(const std::string& path, IOError::Type type) {
        Zaziv thing;
        thing.addInstance(Instance(nullptr, Transform(), Construction("old")));
        try {
            thing.read(path);
            ADD_FAILURE() << "no exception";
        } catch (const IOError& e) {
            // Both sides are turned into their type strings, so a mismatch is reported as readable
            // text rather than as two enum numbers.
            EXPECT_STREQ(e.typeString(), IOError(type, "").typeString());
            EXPECT_EQ(e.path, path);
        }
        // Checked after the try block because the failed read must also have removed the instance
        // added above; stale content must not survive an error.
        EXPECT_TRUE(thing.instances().empty());
    }
};

// Three instances use two meshes, so the archive must hold two STL entries while the manifest
// lists three instances and three transformations. The entries come out sorted by name, which puts
// manifest.json between cube.stl and tall.stl.
TEST_F(ArchiveFixture, WritesEntriesCommentAndManifest) {
    auto cube = makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1));
    auto tall = makeMesh("tall", boxTriangles(0, 0, 0, 1, 1, 5));
    Zaziv thing;
    thing.addInstance(Instance(cube, placed(1, 2, 3), Construction("plastic A")));
    thing.addInstance(Instance(tall, Transform(), Construction("plastic B")));
    thing.addInstance(Instance(cube, placed(-4, 0, 0), Construction("plastic A")));
    const std::string path = folder.filePath("out.zaziv");
    thing.writeZaziv(path);

    EXPECT_EQ(archivetest::zipEntryNames(path),
              (std::vector<std::string>{"cube.stl", "manifest.json", "tall.stl"}));
    // The mesh entry is the mesh alone as binary STL.
    std::ostringstream alone;
    // The first instance of this cube is placed at (1, 2, 3), yet the entry must equal an export
    // with the default transform: placement belongs in the manifest and must not be baked into the
    // vertices.
    Zaziv single;
    single.addInstance(Instance(cube, Transform(), Construction()));
    single.writeStlBinary(&alone);
    EXPECT_EQ(archivetest::zipEntry(path, "cube.stl"), alone.str());

    const Json::Value manifest = parseJson(archivetest::zipEntry(path, "manifest.json"));
    // The version is checked through the library's parser and then as literal text, so an error
    // shared by the writer and fromNamespace() would still show.
    EXPECT_EQ(LibZaziv::fromNamespace(manifest["namespace"].asString()),
              Vantrell::Version(0, 1, 1, 1));
    EXPECT_NE(manifest["namespace"].asString().find("/ns/zaziv.0.1.1.1"), std::string::npos);
    const Json::Value expected = parseJson(R"({
        "attribution": {"author": "Unknown", "license": "Unknown"},
        "objects": {"cube.stl": {}, "tall.stl": {}},
        "constructions": {"plastic A": {}, "plastic B": {}},
        "instances": {
            "instance1": {"object": "cube.stl", "scale": "mm", "xform": "transform1", "construction": "plastic A"},
            "instance2": {"object": "tall.stl", "scale": "mm", "xform": "transform2", "construction": "plastic B"},
            "instance3": {"object": "cube.stl", "scale": "mm", "xform": "transform3", "construction": "plastic A"}},
        "transformations": {
            "transform1": {"matrix": [[1,0,0,1],[0,1,0,2],[0,0,1,3],[0,0,0,1]]},
            "transform2": {"matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]},
            "transform3": {"matrix": [[1,0,0,-4],[0,1,0,0],[0,0,1,0],[0,0,0,1]]}}
    })");
    // The namespace was checked above, so it is removed from a copy and the rest is compared as a
    // whole. This also catches members that should not be there, which checks of single keys would
    // miss.
    Json::Value withoutNamespace = manifest;
    withoutNamespace.removeMember("namespace");
    EXPECT_JSON_EQ(withoutNamespace, expected) << styledJson(manifest);

    // The archive's global comment.
    std::string comment;
    unzFile zip = unzOpen64(path.c_str());
    ASSERT_NE(zip, nullptr);
    // Zero-filled and read with one byte fewer than its size, so the text is terminated even if a
    // comment fills the space offered.
    char buffer[256] = {};
    unzGetGlobalComment(zip, buffer, sizeof buffer - 1);
    unzClose(zip);
    EXPECT_STREQ(buffer, "Vantrell Zaziv file");
}

// Two instances of one mesh must come back sharing one mesh object, each with its own transform
// and construction.
TEST_F(ArchiveFixture, RoundTripSharesMeshesAndKeepsPlacements) {
    auto cube = makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1));
    Zaziv thing;
    Transform turned(Eigen::Vector3f(1, 2, 3),
                     Eigen::Quaternionf(Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitZ())),
                     Eigen::Vector3f(2, 2, 0.5f));
    thing.addInstance(Instance(cube, turned, Construction("plastic A")));
    thing.addInstance(Instance(cube, Transform(), Construction("plastic B")));
    const std::string path = folder.filePath("t.zaziv");
    thing.write(path, LibZaziv::kFileFormatZaziv);

    const Zaziv back = readInto(path);
    ASSERT_EQ(back.instances().size(), 2u);
    const auto& first = back.instances()[0];
    const auto& second = back.instances()[1];
    // Compares the pointers, not the geometry: two equal copies of the cube would fail here.
    EXPECT_EQ(first.mesh(), second.mesh());
    ASSERT_TRUE(first.mesh());
    // The mesh is named after its zip entry, suffix included, and not after the original "cube".
    EXPECT_EQ(first.mesh()->name(), "cube.stl");
    EXPECT_EQ(first.mesh()->triangles().size(), 12u);
    EXPECT_TRUE(first.mesh()->aabb().isApprox(
        Eigen::AlignedBox3f(Eigen::Vector3f(0, 0, 0), Eigen::Vector3f(1, 1, 1))));
    EXPECT_EQ(first.construction().name, "plastic A");
    EXPECT_EQ(second.construction().name, "plastic B");
    // The rotated placement passes through decimal text and float arithmetic, so it is compared
    // with a relative tolerance of 1e-5.
    EXPECT_TRUE(
        first.transform().asAffine3f().matrix().isApprox(turned.asAffine3f().matrix(), 1e-5f));
    EXPECT_TRUE(second.transform().asAffine3f().matrix().isIdentity());

    // Written again, the mesh keeps the name it was read with.
    const std::string again = folder.filePath("again.zaziv");
    // Writing appends .stl without looking for an existing suffix, so the mesh now named cube.stl
    // is stored as cube.stl.stl. Each round trip lengthens the name by one suffix.
    back.writeZaziv(again);
    EXPECT_EQ(archivetest::zipEntryNames(again),
              (std::vector<std::string>{"cube.stl.stl", "manifest.json"}));
}

// Keys are compared as text, so instance10 and instance11 come before instance2. With more than
// nine instances the order after reading thus differs from the order of writing; code that matches
// instances by index across a round trip must allow for this.
TEST_F(ArchiveFixture, InstancesAreReadInKeyOrder) {
    auto cube = makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1));
    Zaziv thing;
    for (int i = 1; i <= 11; ++i) {
        // The x translation carries the original position, which makes the order after reading
        // visible.
        thing.addInstance(Instance(cube, placed(static_cast<float>(i), 0, 0), Construction()));
    }
    const std::string path = folder.filePath("eleven.zaziv");
    thing.writeZaziv(path);
    const Zaziv back = readInto(path);
    std::vector<float> order;
    for (const Instance& instance : back.instances()) {
        order.push_back(instance.transform().translation.x());
    }
    EXPECT_EQ(order, (std::vector<float>{1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// With no instances the manifest still has its four sections, but as null and not as empty
// objects, and the reader has to accept that.
TEST_F(ArchiveFixture, EmptyThingRoundTrips) {
    const std::string path = folder.filePath("empty.zaziv");
    Zaziv().writeZaziv(path);
    EXPECT_EQ(archivetest::zipEntryNames(path), std::vector<std::string>{"manifest.json"});
    const Json::Value manifest = parseJson(archivetest::zipEntry(path, "manifest.json"));
    for (const char* key : {"objects", "transformations", "instances", "constructions"}) {
        // Looked up first because a const Json::Value also yields null for a missing key, so
        // isNull() alone could not tell an absent section from a null one.
        EXPECT_TRUE(manifest.isMember(key)) << key;
        EXPECT_TRUE(manifest[key].isNull()) << key;
    }
    EXPECT_TRUE(readInto(path).instances().empty());
}

TEST_F(ArchiveFixture, VersionsNewerThanOursAreRefused) {
    Json::Value newer = manifest();
    newer["namespace"] = "http://example.invalid/ns/zaziv.0.1.2.0";
    Zaziv thing;
    thing.addInstance(Instance(nullptr, Transform(), Construction("old")));
    try {
        thing.read(archiveWith(styledJson(newer)));
        ADD_FAILURE() << "no exception";
    } catch (const LibZaziv::VersionError& e) {
        EXPECT_EQ(e.fileVersion, Vantrell::Version(0, 1, 2, 0));
        EXPECT_EQ(e.currentVersion, Vantrell::Version(0, 1, 1, 1));
    }
    EXPECT_TRUE(thing.instances().empty());

    for (const char* ns : {"http://example.invalid/ns/zaziv.0.1.0.9", ""}) {
        Json::Value older = manifest();
        older["namespace"] = ns;
        EXPECT_EQ(readInto(archiveWith(styledJson(older))).instances().size(), 1u) << ns;
    }
    // A manifest without the namespace key states no version and is read like an older one.
    Json::Value none = manifest();
    none.removeMember("namespace");
    EXPECT_EQ(readInto(archiveWith(styledJson(none))).instances().size(), 1u);
}

// Each kind of unusable archive has its own error type, except that a file which is no zip and a
// file which does not exist both count as failing to open.
TEST_F(ArchiveFixture, UnreadableArchivesRaiseTheirError) {
    const std::string noManifest = folder.filePath("no-manifest.zaziv");
    // The capital M matters: the manifest's name is matched exactly, so this entry does not stand
    // in for manifest.json even though it holds valid JSON.
    archivetest::writeZip(noManifest, {{"cube.stl", cubeStl}, {"Manifest.json", "{}"}});
    expectIOError(noManifest, IOError::kZazivManifestMissing);

    expectIOError(archiveWith("{ \"namespace\": "), IOError::kZazivManifestParseFailed);

    const std::string empty = folder.filePath("empty.zip");
    archivetest::writeZip(empty, {});
    expectIOError(empty, IOError::kZipFileEmpty);

    const std::string plain = folder.filePath("plain.stl");
    testsupport::writeFile(plain, cubeStl);
    expectIOError(plain, IOError::kOpenForReadFailed);
    expectIOError(folder.filePath("missing.zaziv"), IOError::kOpenForReadFailed);
}

// Apart from the unclosed nesting these texts are valid JSON, so parsing succeeds and the trouble
// lies in the shape: a root that is no object, a namespace that is no text, instances that are no
// object. JsonCpp throws its own exceptions when a value is used as the wrong type, and callers
// must see an IOError instead.
TEST_F(ArchiveFixture, ManifestsOfTheWrongShapeAreRefusedNotThrownThrough) {
    // Opens 100000 brackets and closes none, to show that extreme nesting ends in the ordinary
    // parse error and does not exhaust the stack.
    const std::string deep = testsupport::deeplyNested(100000, testsupport::Brackets::OpenOnly);
    const std::string cases[] = {
        "[1, 2, 3]",
        "\"text\"",
        deep,
        R"({"namespace": 5, "instances": {}})",
        R"({"namespace": {"a": 1}})",
        R"({"instances": [{"object": "cube.stl"}]})",
        R"({"instances": "instance1"})",
    };
    for (const std::string& text : cases) {
        // Cut to 60 characters so that a failure in the deeply nested case does not flood the log.
        SCOPED_TRACE(text.substr(0, 60));
        expectIOError(archiveWith(text), IOError::kZazivManifestParseFailed);
    }
}

// Shows where the line runs between dropping and defaulting. A bad object, a construction that is
// not text or an instance that is no object drops the instance and lists it; a missing
// construction or an unusable xform keeps it, the latter with the default placement.
TEST_F(ArchiveFixture, BadInstancesAreSkippedAndBadPlacementsDefaulted) {
    struct Row {
        const char* what;
        const char* instance;  // JSON of instance1
        // Expected number of instances. When it is 0, the two expectations after it are not looked
        // at.
        std::size_t instances;
        bool defaultTransform;
        const char* construction;
    };
    const Row rows[] = {
        {"well formed",
         R"({"object": "cube.stl", "xform": "transform1", "construction": "plastic A"})", 1, false,
         "plastic A"},
        {"no construction", R"({"object": "cube.stl", "xform": "transform1"})", 1, false, ""},
        {"construction not text", R"({"object": "cube.stl", "construction": ["a"]})", 0, true, ""},
        {"no object", R"({"xform": "transform1"})", 0, true, ""},
        {"object not text", R"({"object": 12})", 0, true, ""},
        {"instance not an object", R"(17)", 0, true, ""},
        {"xform names nothing", R"({"object": "cube.stl", "xform": "transform9"})", 1, true, ""},
        {"xform not text", R"({"object": "cube.stl", "xform": 1})", 1, true, ""},
        {"no xform", R"({"object": "cube.stl"})", 1, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts from a fresh valid manifest in every round, so a row's result depends on its own
        // instance alone.
        Json::Value m = manifest();
        m["instances"]["instance1"] = parseJson(row.instance);
        const Zaziv thing = readInto(archiveWith(styledJson(m)));
        ASSERT_EQ(thing.instances().size(), row.instances);
        // A dropped instance leaves nothing to inspect, and instances()[0] below would be out of
        // range.
        if (row.instances == 0) {
            EXPECT_EQ(skippedOf(thing), "instance \"instance1\" is malformed\n");
            continue;
        }
        EXPECT_EQ(skippedOf(thing), "");
        const Instance& instance = thing.instances()[0];
        EXPECT_EQ(instance.construction().name, row.construction);
        // Checking the translation is enough here, because transform1 moves by (5, 6, 7) and the
        // default does not move at all.
        EXPECT_EQ(instance.transform().translation.isZero(), row.defaultTransform);
        ASSERT_TRUE(instance.mesh());
        EXPECT_EQ(instance.mesh()->triangles().size(), 12u);
    }
}

// A matrix has to be four rows of four numbers. The cases have a short row, text or a boolean in
// place of a number, three rows, five rows, an object, and sixteen numbers in one flat list.
TEST_F(ArchiveFixture, MalformedMatricesKeepTheDefaultPlacement) {
    const char* matrices[] = {
        R"([[1,0,0,5],[0,1,0,6],[0,0,1],[0,0,0,1]])",
        R"([[1,0,0,5],[0,1,0,6],[0,0,1,"7"],[0,0,0,1]])",
        R"([[1,0,0,5],[0,1,0,6],[0,0,1,7]])",
        R"([[1,0,0,5],[0,1,0,6],[0,0,1,7],[0,0,0,1],[0,0,0,1]])",
        R"({"a": 1})",
        R"([[1,0,0,5],[0,1,0,6],[0,0,1,true],[0,0,0,1]])",
        R"([1,0,0,5,0,1,0,6,0,0,1,7,0,0,0,1])",
    };
    for (const char* matrix : matrices) {
        SCOPED_TRACE(matrix);
        Json::Value m = manifest();
        m["transformations"]["transform1"]["matrix"] = parseJson(matrix);
        const Zaziv thing = readInto(archiveWith(styledJson(m)));
        ASSERT_EQ(thing.instances().size(), 1u);
        // The full identity is required, so a matrix with one bad cell must be discarded whole.
        // Keeping the good cells of the first case would leave translations of 5 and 6 behind.
        EXPECT_TRUE(thing.instances()[0].transform().asAffine3f().matrix().isIdentity());
    }
    // The same rule one level up: the transformations section, or the entry that xform names, may
    // itself have the wrong type. The instance is still kept at the default placement.
    for (const char* transformations : {"[1]", "\"x\"", R"({"transform1": 3})"}) {
        SCOPED_TRACE(transformations);
        Json::Value m = manifest();
        m["transformations"] = parseJson(transformations);
        const Zaziv thing = readInto(archiveWith(styledJson(m)));
        ASSERT_EQ(thing.instances().size(), 1u);
        EXPECT_TRUE(thing.instances()[0].transform().translation.isZero());
    }
}

// Unlike a malformed matrix, this one has the right shape, but its upper 3x3 part is all zeros and
// holds no rotation to recover. That is not defaulted: the read stops with a MeshError and keeps
// no instance.
TEST_F(ArchiveFixture, DegenerateMatrixEndsTheRead) {
    Json::Value m = manifest();
    m["transformations"]["transform1"]["matrix"] =
        parseJson("[[0,0,0,5],[0,0,0,6],[0,0,0,7],[0,0,0,1]]");
    const std::string path = archiveWith(styledJson(m));
    Zaziv thing;
    // Must start before the read, which prints its message before the exception arrives here. The
    // capture stays active across the throw and is ended by GetCapturedStderr() below.
    testing::internal::CaptureStderr();
    try {
        thing.read(path);
        ADD_FAILURE() << "no exception";
    } catch (const LibZaziv::MeshError& e) {
        EXPECT_EQ(static_cast<int>(e.type), 1);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Degenerate rotation matrix"),
              std::string::npos);
    EXPECT_TRUE(thing.instances().empty());
}

// Instances naming an absent entry are kept with an empty mesh instead of being dropped, so their
// count and order still match the manifest. Both instances naming gone.stl share that one empty
// mesh.
TEST_F(ArchiveFixture, ObjectWithoutEntryGetsAnEmptyMesh) {
    Json::Value m = manifest();
    m["instances"]["instance2"] = parseJson(R"({"object": "gone.stl"})");
    m["instances"]["instance3"] = parseJson(R"({"object": "gone.stl"})");
    const Zaziv thing = readInto(archiveWith(styledJson(m)));
    ASSERT_EQ(thing.instances().size(), 3u);
    ASSERT_TRUE(thing.instances()[1].mesh());
    EXPECT_TRUE(thing.instances()[1].mesh()->triangles().empty());
    // An empty box is Eigen's state for bounds that contain no point; it differs from a box of
    // zero size at the origin.
    EXPECT_TRUE(thing.instances()[1].mesh()->aabb().isEmpty());
    EXPECT_EQ(thing.instances()[1].mesh(), thing.instances()[2].mesh());
    // Listed once, however many instances name it.
    ASSERT_EQ(thing.skippedEntries().size(), 1u);
    EXPECT_EQ(thing.skippedEntries()[0].reason, LibZaziv::SkippedEntry::kMissingMesh);
    EXPECT_EQ(thing.skippedEntries()[0].name, "gone.stl");
}

// Entries are assigned per mesh object and not per shown name, otherwise the second "part" would
// overwrite or be mistaken for the first. The reused small mesh keeps the entry it got first.
TEST_F(ArchiveFixture, MeshesWithTheSameNameKeepTheirOwnEntries) {
    // Two different meshes that both show the name "part".
    auto small = makeMesh("part", boxTriangles(0, 0, 0, 1, 1, 1));
    auto large = makeMesh("part", boxTriangles(0, 0, 0, 9, 9, 9));
    ASSERT_EQ(small->name(), large->name());
    Zaziv thing;
    thing.addInstance(Instance(small, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(large, Transform(), Construction("plastic B")));
    thing.addInstance(Instance(small, placed(20, 0, 0), Construction("plastic A")));
    const std::string path = folder.filePath("parts.zaziv");
    thing.writeZaziv(path);
    // The numbered name sorts first because a space has a lower character code than a dot.
    EXPECT_EQ(archivetest::zipEntryNames(path),
              (std::vector<std::string>{"manifest.json", "part (1).stl", "part.stl"}));
    const Json::Value manifest = parseJson(archivetest::zipEntry(path, "manifest.json"));
    EXPECT_EQ(manifest["instances"]["instance1"]["object"], "part.stl");
    EXPECT_EQ(manifest["instances"]["instance2"]["object"], "part (1).stl");
    EXPECT_EQ(manifest["instances"]["instance3"]["object"], "part.stl");

    const Zaziv back = readInto(path);
    ASSERT_EQ(back.instances().size(), 3u);
    // The boxes end at x = 1 and x = 9, so the bounds tell whether each instance got its own mesh
    // back or the other's.
    EXPECT_EQ(back.instances()[0].mesh()->aabb().max().x(), 1.0f);
    EXPECT_EQ(back.instances()[1].mesh()->aabb().max().x(), 9.0f);
    EXPECT_EQ(back.instances()[2].mesh(), back.instances()[0].mesh());
}

// Separates two names: objectName() is the entry an instance referred to, while baseName() belongs
// to the mesh, which equal entries share. Instance2 therefore says right.stl although its mesh is
// called left.stl, and the name must be taken from the instance when the reference matters.
TEST_F(ArchiveFixture, InstancesKeepTheirObjectNamesWhileEqualMeshesAreShared) {
    // Two entries of the same cube and one of another box.
    Zaziv cube;
    cube.addInstance(
        Instance(makeMesh("cube", boxTriangles(0, 0, 0, 1, 1, 1)), Transform(), Construction()));
    Zaziv box;
    box.addInstance(
        Instance(makeMesh("box", boxTriangles(0, 0, 0, 2, 1, 1)), Transform(), Construction()));
    const std::string manifest = R"({
        "namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.1.1",
        "instances": {"instance1": {"object": "left.stl"}, "instance2": {"object": "right.stl"},
                      "instance3": {"object": "box.stl"}, "instance4": {"object": "left.stl"}}
    })";
    const std::string path = folder.filePath("twins.zaziv");
    archivetest::writeZip(path, {{"box.stl", archivetest::binaryStl(box)},
                                 {"left.stl", archivetest::binaryStl(cube)},
                                 {"manifest.json", manifest},
                                 {"right.stl", archivetest::binaryStl(cube)}});

    const Zaziv back = readInto(path);
    std::vector<std::string> objects;
    for (const Instance& instance : back.instances()) objects.push_back(instance.objectName());
    EXPECT_EQ(objects, (std::vector<std::string>{"left.stl", "right.stl", "box.stl", "left.stl"}));
    // The twins share the mesh made for the first of them.
    EXPECT_EQ(back.instances()[1].mesh(), back.instances()[0].mesh());
    EXPECT_EQ(back.instances()[0].mesh()->baseName(), "left.stl");
    EXPECT_EQ(back.instances()[2].mesh()->baseName(), "box.stl");
    // Copies carry the name along; instances made in memory have none.
    Instance copy = back.instances()[2];
    EXPECT_EQ(copy.objectName(), "box.stl");
    // Assignment over an instance that already has a name is tested besides the copy construction
    // above; the old box.stl must be replaced.
    copy = back.instances()[1];
    EXPECT_EQ(copy.objectName(), "right.stl");
    EXPECT_EQ(cube.instances()[0].objectName(), "");
}

// assignEntryNames() maps the list of mesh names to entry names of the same length and order.
// Slashes, backslashes, colons and NUL characters become underscores, .stl is appended, and
// repeats get a number in brackets. Uniqueness is judged after the replacement: "a/b" turns into
// "a_b", so a following "a_b" becomes "a_b (1)". Dots are kept, as they are ordinary characters
// once the separators are gone.
TEST(ArchiveEntryNames, AreSafeAndUnique) {
    struct Row {
        std::vector<std::string> meshes;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {{"cube", "cube (1)"}, {"cube.stl", "cube (1).stl"}},
        {{"part", "part", "part"}, {"part.stl", "part (1).stl", "part (2).stl"}},
        // A later mesh really named "part (1)" keeps that name.
        {{"part", "part", "part (1)"}, {"part.stl", "part (2).stl", "part (1).stl"}},
        {{"/abs/cube.stl"}, {"_abs_cube.stl.stl"}},
        {{"../../etc/x"}, {".._.._etc_x.stl"}},
        {{"C:\\models\\..\\gear"}, {"C__models_.._gear.stl"}},
        {{std::string("a\0b", 3)}, {"a_b.stl"}},
        {{"", ""}, {".stl", " (1).stl"}},
        {{"a/b", "a_b"}, {"a_b.stl", "a_b (1).stl"}},
    };
    // In the third row the second "part" cannot take "(1)", since a later mesh already bears that
    // name, and moves on to "(2)". So the whole list has to be known before numbers are given out.
    for (const Row& row : rows) {
        EXPECT_EQ(LibZaziv::assignEntryNames(row.meshes), row.entries);
    }
}

// Takes the renaming through a full write and read. The zip entry, the instance's object and the
// key in objects must all use the replaced name, or the reader would not find the mesh.
TEST_F(ArchiveFixture, MeshNamedAfterAPathGetsASafeEntry) {
    auto gear = makeMesh("/home/user/../models\\gear.stl", boxTriangles(0, 0, 0, 1, 1, 1));
    Zaziv thing;
    thing.addInstance(Instance(gear, Transform(), Construction("plastic A")));
    const std::string path = folder.filePath("gear.zaziv");
    thing.writeZaziv(path);
    const std::string entry = "_home_user_.._models_gear.stl.stl";
    EXPECT_EQ(archivetest::zipEntryNames(path), (std::vector<std::string>{entry, "manifest.json"}));
    const Json::Value manifest = parseJson(archivetest::zipEntry(path, "manifest.json"));
    EXPECT_EQ(manifest["instances"]["instance1"]["object"], entry);
    EXPECT_TRUE(manifest["objects"].isMember(entry));
    const Zaziv back = readInto(path);
    ASSERT_EQ(back.instances().size(), 1u);
    EXPECT_EQ(back.instances()[0].mesh()->triangles().size(), 12u);
}

// Finds the n-th record with the given signature.
std::size_t findSignature(const std::string& bytes, uint32_t signature, int n = 0) {
    // n counts from 0. The signature is compared in the byte order of the host, which matches the
    // zip format on little-endian machines. This is a plain byte search that does not follow the
    // zip structure; without a match it returns npos, which callers must check before adding
    // offsets.
    char text[4];
    std::memcpy(text, &signature, 4);
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        // After the first hit the search resumes 4 bytes on, past the signature just found, or it
        // would find the same place again.
        at = bytes.find(std::string(text, 4), i == 0 ? 0 : at + 4);
        if (at == std::string::npos) return at;
    }
    return at;
}

// Overwrites four bytes in place without changing the length, so later offsets stay valid. at + 4
// must not exceed the size of the string, and the value is stored in host byte order.
void putUint32(std::string* bytes, std::size_t at, uint32_t value) {
    std::memcpy(&(*bytes)[at], &value, 4);
}

// The size claimed in the central directory must not be believed to the point of allocating it:
// the entry is skipped with a message, and the instance naming it gets an empty mesh.
TEST_F(ArchiveFixture, EntriesClaimingHugeSizesAreSkipped) {
    std::string bytes;
    {
        // The inner scope lets the name path be used again below for the patched file.
        const std::string path = archiveWith(styledJson(manifest()));
        bytes = testsupport::readFile(path);
    }
    // The first central-directory record is cube.stl's; claim 3 GiB for it.
    const std::size_t central = findSignature(bytes, 0x02014b50);
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size lies 24 bytes into a central-directory record. 0xC0000000 is
    // 3221225472, while the real data has 684 bytes.
    putUint32(&bytes, central + 24, 0xC0000000u);
    const std::string path = folder.filePath("huge.zaziv");
    testsupport::writeFile(path, bytes);

    testing::internal::CaptureStderr();
    const Zaziv thing = readInto(path);
    // Compared whole, so exactly one entry may have been skipped; the message ends without a line
    // break.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading zip entry; skipping");
    ASSERT_EQ(thing.instances().size(), 1u);
    EXPECT_TRUE(thing.instances()[0].mesh()->triangles().empty());
}

// The opposite lie: the data unpacks to 684 bytes but 584 are declared. The reader must notice the
// surplus and drop the entry instead of returning a mesh cut short. readZipEntries() is called
// directly so the resulting entries can be examined without the manifest step.
TEST_F(ArchiveFixture, EntriesLongerThanDeclaredAreSkipped) {
    std::string bytes = testsupport::readFile(archiveWith(styledJson(manifest())));
    // Declare cube.stl 100 bytes shorter in both its headers.
    const std::size_t local = findSignature(bytes, 0x04034b50);
    const std::size_t central = findSignature(bytes, 0x02014b50);
    ASSERT_NE(local, std::string::npos);
    const uint32_t shorter = static_cast<uint32_t>(cubeStl.size() - 100);
    // The uncompressed size is at offset 22 in the local header and at 24 in the central record.
    // Both are changed so that they agree with each other and just the data contradicts them.
    putUint32(&bytes, local + 22, shorter);
    putUint32(&bytes, central + 24, shorter);
    const std::string path = folder.filePath("long.zaziv");
    testsupport::writeFile(path, bytes);
    testing::internal::CaptureStderr();
    const LibZaziv::ZipEntries entries = LibZaziv::readZipEntries(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading zip entry; skipping");
    EXPECT_EQ(entries.count("cube.stl"), 0u);
    EXPECT_EQ(entries.count("manifest.json"), 1u);
}

// Entries of 100, 300 and 150 bytes are read under different limits. Limits are inclusive, and a
// skipped entry does not use up the total: with a total of 250, "a" fits, "b" would reach 400 and
// is skipped, and "c" then brings the sum to exactly 250.
TEST_F(ArchiveFixture, ReadLimitsCapEachEntryAndTheTotal) {
    const std::string path = folder.filePath("three.zip");
    archivetest::writeZip(
        path,
        {{"a", std::string(100, 'a')}, {"b", std::string(300, 'b')}, {"c", std::string(150, 'c')}});
    struct Row {
        // Upper bounds in bytes for a single entry and for the sum of the entries kept.
        uint64_t entry, total;
        std::vector<std::string> kept;
        int skipped;
    };
    const Row rows[] = {
        {1000, 1000, {"a", "b", "c"}, 0}, {200, 1000, {"a", "c"}, 1},
        {1000, 420, {"a", "b"}, 1},       {1000, 99, {}, 3},
        {1000, 250, {"a", "c"}, 1},
    };
    for (const Row& row : rows) {
        LibZaziv::ZipReadLimits limits;
        limits.maxEntrySize = row.entry;
        limits.maxTotalSize = row.total;
        testing::internal::CaptureStderr();
        const LibZaziv::ZipEntries entries = LibZaziv::readZipEntries(path, limits);
        std::string expectedErrors;
        // One message is expected per skipped entry. They follow each other without a separator,
        // so the text also counts them.
        for (int i = 0; i < row.skipped; ++i) expectedErrors += "Error reading zip entry; skipping";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedErrors);
        std::vector<std::string> kept;
        // The entries are collected in the container's own order, which must give a, b, c for the
        // comparison with the row.
        for (const auto& entry : entries) kept.push_back(entry.first);
        EXPECT_EQ(kept, row.kept) << row.entry << ' ' << row.total;
    }
    // Without explicit limits every entry of a normal archive is read whole.
    EXPECT_EQ(LibZaziv::readZipEntries(path).at("b"), std::vector<char>(300, 'b'));
}

// The sizes remain right here, so the fault can show up just while unpacking or in the checksum.
// The entry must be dropped whole and not returned with altered bytes.
TEST_F(ArchiveFixture, CorruptedEntryDataIsSkipped) {
    std::string bytes = testsupport::readFile(archiveWith(styledJson(manifest())));
    // Flip bytes inside cube.stl's compressed data; its checksum no longer fits.
    const std::size_t local = findSignature(bytes, 0x04034b50);
    // A local header has 30 fixed bytes followed by the name, here 8 characters. Ten bytes more
    // give 30 + 8 + 10 = 48 past the signature, beyond the header fields that would break the
    // entry in another way.
    const std::size_t data = local + 30 + std::strlen("cube.stl") + 10;
    bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
    bytes[data + 1] = static_cast<char>(bytes[data + 1] ^ 0x55);
    const std::string path = folder.filePath("corrupt.zaziv");
    testsupport::writeFile(path, bytes);
    testing::internal::CaptureStderr();
    const LibZaziv::ZipEntries entries = LibZaziv::readZipEntries(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading zip entry; skipping");
    EXPECT_EQ(entries.count("cube.stl"), 0u);
}

// Lets an independent program read the archive, so a mistake shared by this library's writer and
// reader would not go unnoticed. It is skipped where the tool is not installed.
TEST_F(ArchiveFixture, UnzipToolAgrees) {
    if (!archivetest::haveUnzip()) GTEST_SKIP() << "unzip is not installed";
    auto cube = makeMesh("zeta", boxTriangles(0, 0, 0, 1, 1, 1));
    auto other = makeMesh("Alpha/../beta", boxTriangles(0, 0, 0, 2, 1, 1));
    Zaziv thing;
    thing.addInstance(Instance(cube, Transform(), Construction("plastic A")));
    thing.addInstance(Instance(other, Transform(), Construction("plastic B")));
    const std::string path = folder.filePath("tool.zaziv");
    thing.writeZaziv(path);

    std::string listing;
    // -Z1 prints one entry name per line in container order, so the listing checks the sorting
    // too: capital A comes before m and z. The path stands in single quotes and so must not
    // contain one itself.
    ASSERT_TRUE(archivetest::runCommand("unzip -Z1 '" + path + "'", &listing));
    EXPECT_EQ(listing, "Alpha_.._beta.stl\nmanifest.json\nzeta.stl\n");
    std::string comment;
    ASSERT_TRUE(archivetest::runCommand("unzip -z '" + path + "'", &comment));
    EXPECT_NE(comment.find("Vantrell Zaziv file"), std::string::npos) << comment;
    std::string test;
    // -t unpacks the entries and compares their checksums without writing files.
    EXPECT_TRUE(archivetest::runCommand("unzip -tq '" + path + "'", &test)) << test;
    std::string extracted;
    ASSERT_TRUE(archivetest::runCommand("unzip -p '" + path + "' manifest.json", &extracted));
    EXPECT_EQ(parseJson(extracted), parseJson(archivetest::zipEntry(path, "manifest.json")));
}

// Runs damaged archives through the complete read and compares the exact list of skipped entries.
// A damaged mesh entry keeps its instance and is listed once, as damaged and not as missing too.
TEST_F(ArchiveFixture, DamagedPartsAreLeftOutAndListed) {
    std::string corrupt = testsupport::readFile(archiveWith(styledJson(manifest())));
    const std::size_t data = findSignature(corrupt, 0x04034b50) + 30 + std::strlen("cube.stl") + 10;
    corrupt[data] = static_cast<char>(corrupt[data] ^ 0x55);
    Json::Value twoMeshes = manifest();
    twoMeshes["instances"]["instance2"] = parseJson(R"({"object": "other.stl"})");
    std::ostringstream emptyMesh;
    Zaziv().writeStlBinary(&emptyMesh);
    const std::string cleanManifest = styledJson(manifest());

    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // when no raw bytes
        // When not empty, these bytes are written as the file and entries is ignored. This is for
        // damage that writeZip() cannot produce.
        std::string raw;
        std::string skipped;
        std::size_t instances;
    };
    // Cutting 50 bytes removes exactly one triangle, so the STL's count still says 12 while 11
    // follow; the mesh is rejected rather than loaded in part. In the missing-entry row the
    // manifest precedes the mesh, so the reader must not rely on their order.
    const Row rows[] = {
        {"clean", {{"cube.stl", cubeStl}, {"manifest.json", cleanManifest}}, "", "", 1},
        {"mesh data damaged", {}, corrupt, "entry \"cube.stl\" is damaged\n", 1},
        {"mesh entry missing",
         {{"manifest.json", styledJson(twoMeshes)}, {"cube.stl", cubeStl}},
         "",
         "mesh entry \"other.stl\" is missing\n",
         2},
        {"mesh entry not a mesh",
         {{"cube.stl", "no mesh, just some text\n"}, {"manifest.json", cleanManifest}},
         "",
         "mesh entry \"cube.stl\" holds no readable mesh\n",
         1},
        {"binary STL cut short",
         {{"cube.stl", cubeStl.substr(0, cubeStl.size() - 50)}, {"manifest.json", cleanManifest}},
         "",
         "mesh entry \"cube.stl\" holds no readable mesh\n",
         1},
        // The writer stores a mesh without triangles as an 84-byte STL.
        {"empty mesh as written",
         {{"cube.stl", emptyMesh.str()}, {"manifest.json", cleanManifest}},
         "",
         "",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The same file is replaced in each round, which works because its archive has been read
        // completely by then.
        const std::string path = folder.filePath("read.zaziv");
        if (row.raw.empty()) {
            archivetest::writeZip(path, row.entries);
        } else {
            testsupport::writeFile(path, row.raw);
        }
        testing::internal::CaptureStderr();
        const Zaziv thing = readInto(path);
        // The text is thrown away: ending the capture keeps the expected messages out of the test
        // log, and the list of skipped entries is what counts here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(thing.instances().size(), row.instances);
        EXPECT_EQ(skippedOf(thing), row.skipped);
    }

    // The list belongs to the last read: a failed read empties it too.
    Zaziv thing;
    archivetest::writeZip(folder.filePath("bad.zaziv"),
                          {{"manifest.json", styledJson(twoMeshes)}, {"cube.stl", cubeStl}});
    // Puts one entry into the list first, since the check after the failed read would prove
    // nothing on a list that was empty from the start.
    thing.read(folder.filePath("bad.zaziv"));
    ASSERT_EQ(thing.skippedEntries().size(), 1u);
    EXPECT_THROW(thing.read(folder.filePath("missing.zaziv")), IOError);
    EXPECT_TRUE(thing.skippedEntries().empty());
}

// The zip format marks a name as UTF-8 with a flag. It must be set for names with valid UTF-8
// beyond ASCII, and left clear for plain ASCII and for bytes that are not UTF-8, as a wrong mark
// would make other tools misread the name.
TEST_F(ArchiveFixture, NamesBeyondAsciiAreMarkedAsUtf8) {
    Zaziv thing;
    // In the third name, 0xE9 would open a three-byte sequence in UTF-8, but the name ends there,
    // so it is not valid. The second and fourth are complete sequences of two and three bytes.
    const char* names[] = {"plain", "W\xc3\xbcrfel", "caf\xe9", "\xe2\x82\xac sign"};
    float size = 1;
    for (const char* name : names) {
        thing.addInstance(Instance(makeMesh(name, boxTriangles(0, 0, 0, size, 1, 1)), Transform(),
                                   Construction("plastic A")));
        // Gives the boxes different lengths, so that no two of the four meshes have the same
        // geometry.
        size += 1;
    }
    const std::string path = folder.filePath("names.zaziv");
    thing.writeZaziv(path);

    std::map<std::string, bool> utf8;
    unzFile zip = unzOpen64(path.c_str());
    ASSERT_NE(zip, nullptr);
    // Walks the central directory; unzGoToNextFile() returns something other than UNZ_OK after the
    // last entry, which ends the loop.
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0),
                  UNZ_OK);
        // Bit 11 of the general-purpose flags is the zip format's UTF-8 mark.
        utf8[name] = (info.flag & (1u << 11)) != 0;
    }
    unzClose(zip);
    const std::map<std::string, bool> expected = {
        {"manifest.json", false},        {"plain.stl", false},
        {"W\xc3\xbcrfel.stl", true},     {"caf\xe9.stl", false},  // not UTF-8: left unmarked
        {"\xe2\x82\xac sign.stl", true},
    };
    EXPECT_EQ(utf8, expected);
    // The names read back as they were written.
    EXPECT_EQ(readInto(path).instances().size(), 4u);
}

}  // namespace
