/*
 * Tests the scene as a whole: reading model files, the questions asked after an import, things
 * with several instances, and picking, hovering and selecting. Files are written to a temporary
 * folder and go through the real loader. Answers to dialogs are queued before the call that opens
 * them, because a modal dialog blocks that call until it is answered. The tests then compare the
 * dialogs shown, the parts, the names in the undo history and, where it matters, the log. The
 * parts root lists the newest part first, and many expected orders rest on that.
 */
#include "scene_fixture.h"

#include <model/machine_selection.h>
#include <model/mesh_node.h>

#include <testsupport/file_reads.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/temp_dir.h>

#include <viewkit/geometry.h>
#include <zaziv/file_format.h>
#include <zaziv/version_error.h>
#include <zaziv/zaziv.h>

#include <QQuaternion>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <testsupport/zip_file.h>

#include <sstream>

namespace {

using scenetest::boxMesh;
using scenetest::boxStl;
using scenetest::near;
using testsupport::qt::ModalAnswerer;

// The titles in the order shown, so that one comparison checks which questions came, how many and
// in what sequence.
QStringList titles(const ModalAnswerer& answerer) {
    QStringList result;
    for (const auto& shown : answerer.shown()) result.append(shown.title);
    return result;
}

QVector3D sizeOf(const Vantrell::BoundingBox& box) {
    return QVector3D(float(box.width()), float(box.depth()), float(box.height()));
}

// Adds to the scene fixture a folder of its own and helpers that write a file there and return its
// path as the scene takes it.
class SceneTest : public scenetest::SceneFixture {
protected:
    QString write(const std::string& name, const std::string& contents) {
        return QString::fromStdString(folder.write(name, contents));
    }
    QString writeBox(const std::string& name, QVector3D min, QVector3D max) {
        return write(name, boxStl(min, max));
    }
    // Asks the parts root afresh on each call, so the list reflects loads and deletions made in
    // between.
    QList<SceneNode*> parts() const { return scene->partsRoot()->children(); }

    testsupport::TempDir folder{"scene-test"};
};

// Import checks

TEST_F(SceneTest, ATinyModelIsScaledByAnInchOnYesAndLeftAloneOnNo) {
    // Both answers run in one test, so each round first empties the scene and its history;
    // otherwise parts() and undoNames() would still show the round before.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        scene->selectAll();
        scene->deleteSelection();
        scene->clearActionHistory();
        ModalAnswerer answerer;
        answerer.pressCode(answer);
        const QString path = writeBox("tiny.stl", {10, 10, 0}, {14, 14, 4});
        EXPECT_EQ(scene->addFile(path), LibZaziv::kFileFormatStlAscii);
        ASSERT_EQ(answerer.shown().size(), 1u);
        EXPECT_EQ(answerer.last().title, "Scale up object?");
        EXPECT_EQ(answerer.last().text,
                  "This object seems very small. It may have been designed in inches. Would you "
                  "like to scale it to mm?");
        ASSERT_EQ(parts().size(), 1);
        SceneNode* part = parts().first();
        EXPECT_EQ(part->name(), "tiny");
        EXPECT_TRUE(part->isSelected());
        const Vantrell::BoundingBox box = part->minimalBounds();
        if (answer == 1) {
            // 101.6 mm a side about the bottom centre, and no further question.
            EXPECT_TRUE(near(sizeOf(box), {101.6f, 101.6f, 101.6f}));
            // The side is 4 x 25.4 = 101.6 mm. Around (12, 12) the box reaches x = 62.8 and y =
            // 62.8, inside the limits of 142.5 and 74, which is why no question about the plate
            // follows.
            EXPECT_TRUE(near(box.bottomCenter(), {12, 12, 0}));
            EXPECT_EQ(scene->undoNames(),
                      QStringList({"Adding new node from mesh.", "Auto-scaling"}));
        } else {
            EXPECT_TRUE(near(sizeOf(box), {4, 4, 4}));
            EXPECT_EQ(scene->undoNames(), QStringList({"Adding new node from mesh."}));
        }
    }
}

TEST_F(SceneTest, ASmallModelWithOneExtentOfFiveMillimetresIsNotTiny) {
    ModalAnswerer answerer;  // no answer queued: any question fails the test
    // Two sides are as short as those of the tiny model above, but the third is 6 mm, and that is
    // enough to keep the question away.
    EXPECT_NE(scene->addFile(writeBox("slim.stl", {0, 0, 0}, {4, 4, 6})),
              LibZaziv::kFileFormatInvalid);
    EXPECT_TRUE(answerer.shown().empty());
}

TEST_F(SceneTest, ATooLargeModelIsScaledToFitCentredOnThePlate) {
    ModalAnswerer answerer;
    answerer.pressCode(1);
    // The model measures 400 x 100 x 50, so only its length exceeds the volume. One factor, 275 /
    // 400 = 0.6875, is applied to all three sides and gives 275, 68.75 and 34.375.
    scene->addFile(writeBox("long.stl", {-200, -50, 0}, {200, 50, 50}));
    EXPECT_EQ(titles(answerer), QStringList({"Object too large"}));
    EXPECT_EQ(answerer.last().text,
              "This object is too large for the current build volume. Do you want to scale it "
              "to fit?");
    const Vantrell::BoundingBox box = parts().first()->minimalBounds();
    // 275 / 400 is the smallest ratio of the 285 x 148 x 150 volume less its margins.
    EXPECT_TRUE(near(sizeOf(box), {275, 68.75f, 34.375f}));
    EXPECT_TRUE(near(box.bottomCenter(), {0, 0, 0}));
    // One yes leaves three entries after the adding: the scaling, the centring and the drop to the
    // plate.
    EXPECT_EQ(scene->undoNames(), QStringList({"Adding new node from mesh.", "Pellor it!",
                                               "Center object", "Put object on platform"}));
}

TEST_F(SceneTest, AModelOffThePlateIsMovedOnWhenTheUserAgrees) {
    ModalAnswerer answerer;
    answerer.pressCode(1);
    // The box is wrong in two ways, beyond x = 142.5 and 30 mm above the plate, yet a single
    // question covers both.
    scene->addFile(writeBox("away.stl", {200, 10, 30}, {220, 30, 50}));
    EXPECT_EQ(titles(answerer), QStringList({"Put object on platform?"}));
    EXPECT_EQ(answerer.last().text,
              "This object is off the platform. Do you want to put it on the platform?");
    const Vantrell::BoundingBox box = parts().first()->minimalBounds();
    EXPECT_TRUE(near(box.bottomCenter(), {0, 0, 0}));
    EXPECT_TRUE(near(sizeOf(box), {20, 20, 20}));
    // The move sideways and the move down are separate entries in the history.
    EXPECT_EQ(scene->undoNames(), QStringList({"Adding new node from mesh.", "Set object position",
                                               "Put object on platform"}));
}

TEST_F(SceneTest, PlacementChecksAllowATenThousandthOfAMillimetre) {
    struct Case {
        const char* what;
        QVector3D min, max;
        const char* offered;  // title of the question, or nothing
        int answer;
        QVector3D bottomAfter;
    };
    // A marker far from every box in the table, meaning that the part must not move at all.
    const QVector3D stays(999, 999, 999);
    // The boundary in x is 142.5. A part 0.00005 beyond it or above the plate lies within the
    // allowance and raises no question, while 0.001 is ten times the allowance and does. The first
    // 0.001 case answers no, so the part stays; the second answers yes and the part goes down.
    const Case cases[] = {
        {"touching the boundary", {122.5f, 0, 0}, {142.5f, 10, 10}, nullptr, 0, stays},
        {"0.00005 outside", {122.50005f, 0, 0}, {142.50005f, 10, 10}, nullptr, 0, stays},
        {"0.001 outside",
         {122.501f, 0, 0},
         {142.501f, 10, 10},
         "Put object on platform?",
         0,
         stays},
        {"0.00005 above", {0, 0, 0.00005f}, {10, 10, 10}, nullptr, 0, stays},
        {"0.001 above", {0, 0, 0.001f}, {10, 10, 10.001f}, "Put object on platform?", 1, {5, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->selectAll();
        scene->deleteSelection();
        scene->clearActionHistory();
        // Adding a node directly asks nothing and leaves no undo entry, so the question and the
        // entry checked below come from checkPartsPlacement alone.
        SceneNode* part = addBox(c.min, c.max);
        const Vantrell::BoundingBox before = part->minimalBounds();
        ModalAnswerer answerer;
        // An answer is queued only where a question is expected; an unexpected question finds none
        // and fails the test.
        if (c.offered) answerer.pressCode(c.answer);
        scene->checkPartsPlacement();
        EXPECT_EQ(titles(answerer), c.offered ? QStringList{c.offered} : QStringList());
        if (c.bottomAfter == stays) {
            // Compared exactly, with no tolerance, since even a tiny shift would mean that the
            // part was touched.
            EXPECT_EQ(part->minimalBounds(), before);
        } else {
            // The tolerance is tighter than the default of 0.001, which could not tell a part that
            // was put down from one still 0.001 above the plate.
            EXPECT_TRUE(near(part->minimalBounds().bottomCenter(), c.bottomAfter, 1e-5f));
            EXPECT_EQ(scene->undoNames(), QStringList({"Move object"}));
        }
    }
}

TEST_F(SceneTest, AMissingFileIsReportedAndAddsNothing) {
    ModalAnswerer answerer;
    answerer.pressCode(0);
    // filePath only names a place in the folder; nothing is written there.
    EXPECT_EQ(scene->addFile(QString::fromStdString(folder.filePath("gone.stl"))),
              LibZaziv::kFileFormatInvalid);
    EXPECT_EQ(titles(answerer), QStringList({"File not found"}));
    EXPECT_EQ(answerer.last().text, "The input file no longer exists.");
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_TRUE(scene->undoNames().isEmpty());
}

// Also a file of gigabytes whose head and size show it cannot be a model:
// it is refused from them, without being read.
TEST_F(SceneTest, AnUnreadableFileIsReportedAndAddsNothing) {
    constexpr uint64_t kGigabytes = uint64_t{2} << 30;
    std::string noise(4096, '\0');
    // A fixed pattern that looks random but is the same on each run: the bytes start with 13 and
    // 151.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    const struct {
        const char* name;
        std::string head;
        // Zero means that the file holds the head and nothing more; any other value is the full
        // length, to which the file is extended.
        uint64_t size;
    } cases[] = {
        {"junk.stl", "this is no model at all\n", 0},
        {"zeros.stl", "", kGigabytes},
        {"noise.zaziv", noise, kGigabytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The large files are sparse, so their 2 GiB take up hardly any disk space.
        const QString path = c.size == 0 ? write(c.name, c.head)
                                         : QString::fromStdString(testsupport::writeSparseFile(
                                               folder.filePath(c.name), c.head, c.size));
        testsupport::LogCapture log;
        ModalAnswerer answerer;
        answerer.pressCode(0);
        // Starts counting before the file is opened. Reading and adding are called separately
        // here, so the count is checked for the reading alone.
        const testsupport::FileReads reads;
        const LoadedFile loaded = Scene::readFile(path);
        // The count is checked only where the platform can supply it, and only for the large
        // files: 32 MiB at most out of 2 GiB.
        if (c.size != 0 && testsupport::FileReads::available()) {
            EXPECT_LT(reads.bytesSince(), uint64_t{32} << 20);
        }
        EXPECT_EQ(scene->addLoadedFile(loaded), LibZaziv::kFileFormatInvalid);
        EXPECT_EQ(titles(answerer), QStringList({"Unreadable file"}));
        EXPECT_EQ(answerer.last().text,
                  "This file could not be loaded. It may be an unsupported file format.");
        EXPECT_TRUE(scene->isEmpty());
        EXPECT_TRUE(log.contains("Object is empty!"));
        EXPECT_FALSE(log.contains("Successfully loaded"));
    }
}

TEST_F(SceneTest, TheFormatOfAMeshFollowsItsSuffix) {
    const QVector3D min(0, 0, 0), max(10, 10, 10);
    std::string obj;
    // The three low bits choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. The value 5
    // gives (10, 0, 10), which is vertex 6 in the faces below because obj files count from 1.
    for (int bits = 0; bits < 8; ++bits) {
        obj += "v " + std::to_string(bits & 1 ? 10 : 0) + " " + std::to_string(bits & 2 ? 10 : 0) +
               " " + std::to_string(bits & 4 ? 10 : 0) + "\n";
    }
    // Twelve triangles, two for each side of the cube, wound so that they face outwards: 1 3 4
    // lies in the plane z = 0 and points down.
    obj +=
        "f 1 3 4\nf 1 4 2\nf 5 6 8\nf 5 8 7\nf 1 2 6\nf 1 6 5\n"
        "f 3 7 8\nf 3 8 4\nf 1 5 7\nf 1 7 3\nf 2 4 8\nf 2 8 6\n";
    // All three files hold the same cube. The suffix stl stands for two formats, so the contents
    // must decide between them, and the upper-case suffix has to work as well.
    const struct {
        const char* name;
        std::string contents;
        const LibZaziv::FileFormat* format;
    } cases[] = {
        {"ascii.stl", boxStl(min, max), LibZaziv::kFileFormatStlAscii},
        {"binary.STL", scenetest::boxStlBinary(min, max), LibZaziv::kFileFormatStlBinary},
        {"cube.obj", obj, LibZaziv::kFileFormatObj},
    };
    ModalAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->addFile(write(c.name, c.contents)), c.format);
    }
    // Equal geometry still gives a part for each file.
    EXPECT_EQ(parts().size(), 3);
    EXPECT_TRUE(answerer.shown().empty());
}

// Things

TEST_F(SceneTest, AThingOfThreeInstancesComesBackInOrderWithItsExtruders) {
    LibZaziv::Zaziv thing;
    const char* constructions[] = {"plastic A", "plastic B", "plastic A"};
    // Each instance differs in place, angle and height: x is -60, -10 and 40, the turn 0, 30 and
    // 60 degrees, the height 5, 6 and 7. A mix-up of any two therefore shows.
    for (int i = 0; i < 3; ++i) {
        LibZaziv::Transform placement;
        placement.translation = Eigen::Vector3f(-60.0f + 50.0f * float(i), 10, 0);
        placement.rotation =
            Vantrell::qquatToEigen(QQuaternion::fromAxisAndAngle(0, 0, 1, 30.0f * float(i)));
        thing.addInstance(LibZaziv::Instance(boxMesh({0, 0, 0}, {10, 10, float(5 + i)}), placement,
                                             LibZaziv::Construction(constructions[i])));
    }
    const std::string path = folder.filePath("three.zaziv");
    thing.writeZaziv(path);

    ModalAnswerer answerer;
    // Set up before the load, since the signal is sent during it.
    QSignalSpy dual(scene.get(), &Scene::becameDualExtrusion);
    EXPECT_EQ(scene->addFile(QString::fromStdString(path)), LibZaziv::kFileFormatZaziv);
    EXPECT_TRUE(answerer.shown().empty());
    // Sent once for the whole file, although it brings parts for both toolheads; the undo history
    // likewise gets one entry for all three.
    EXPECT_EQ(dual.count(), 1);
    EXPECT_EQ(scene->undoNames(), QStringList({"Adding new nodes from .zaziv file."}));

    // The parts root lists the newest first: C, B, A.
    ASSERT_EQ(parts().size(), 3);
    // The instance behind each position in the parts list, as the last one added comes first.
    const int expectedInstance[] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        const auto* node = dynamic_cast<const MeshNode*>(parts()[k]);
        ASSERT_NE(node, nullptr);
        const int i = expectedInstance[k];
        EXPECT_TRUE(node->isSelectable());
        EXPECT_TRUE(node->transform().translation.isApprox(
            thing.instances()[std::size_t(i)].transform().translation, 1e-5f));
        EXPECT_TRUE(node->transform().rotation.isApprox(
            thing.instances()[std::size_t(i)].transform().rotation, 1e-5f));
        EXPECT_NEAR(node->minimalBounds().height(), 5.0 + i, 1e-4);
        // Plastic B goes with the left toolhead and plastic A with the right one, so only the
        // middle instance is on the left.
        EXPECT_EQ(node->toolhead(), i == 1 ? LEFT_TOOLHEAD : RIGHT_TOOLHEAD);
    }
    EXPECT_TRUE(scene->isDualExtrusion());

    // Saved again, the instances follow the parts root: C, B, A.
    const std::unique_ptr<LibZaziv::Zaziv> saved(scene->toZaziv());
    ASSERT_EQ(saved->instances().size(), 3u);
    // A, B, A reads the same in both directions, so the names cannot show that the order was
    // reversed. The x values below do: 40, -10, -60.
    const char* savedConstructions[] = {"plastic A", "plastic B", "plastic A"};
    for (int k = 0; k < 3; ++k) {
        const auto& instance = saved->instances()[std::size_t(k)];
        EXPECT_EQ(instance.construction().name, savedConstructions[k]);
        // The very mesh of the part is handed over, not a copy.
        EXPECT_EQ(instance.mesh(), dynamic_cast<const MeshNode*>(parts()[k])->mesh());
        EXPECT_NEAR(instance.transform().translation.x(), -60.0f + 50.0f * float(2 - k), 1e-4f);
    }
}

TEST_F(SceneTest, PartsOfEqualMeshesKeepTheNamesOfTheirOwnEntries) {
    // Twin entries of one cube, another box, and the cube loaded earlier from
    // a file of its own: the parts share one mesh per geometry.
    ModalAnswerer answerer;
    // Written as an ascii file, whereas the entries of the archive are binary, so sharing one mesh
    // depends on the geometry and not on equal bytes.
    ASSERT_NE(scene->addFile(writeBox("loose.stl", {0, 0, 0}, {10, 10, 10})),
              LibZaziv::kFileFormatInvalid);
    const std::string cube = scenetest::boxStlBinary({0, 0, 0}, {10, 10, 10});
    const std::string manifest = R"({
        "namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.1.1",
        "instances": {"instance1": {"object": "left.stl"}, "instance2": {"object": "right.stl"},
                      "instance3": {"object": "tall.stl"}}
    })";
    const std::string path = folder.filePath("twins.zaziv");
    testsupport::writeZip(path, {{"left.stl", cube},
                                 {"manifest.json", manifest},
                                 {"right.stl", cube},
                                 {"tall.stl", scenetest::boxStlBinary({0, 0, 0}, {10, 10, 30})}});
    EXPECT_EQ(scene->addFile(QString::fromStdString(path)), LibZaziv::kFileFormatZaziv);

    // Newest first: tall, right, left, then the loose cube.
    ASSERT_EQ(parts().size(), 4);
    QStringList names;
    for (SceneNode* part : parts()) names << part->name();
    // Parts from an archive keep the full name of their entry, while a part from a file of its own
    // loses the suffix.
    EXPECT_EQ(names.join('|').toStdString(), "tall.stl|right.stl|left.stl|loose");
    const auto meshOf = [&](int k) { return dynamic_cast<MeshNode*>(parts()[k])->mesh(); };
    // These compare pointers: both twins use the mesh object of the cube loaded before, and the
    // taller box has one of its own.
    EXPECT_EQ(meshOf(1), meshOf(3));
    EXPECT_EQ(meshOf(2), meshOf(3));
    EXPECT_NE(meshOf(0), meshOf(3));
    EXPECT_TRUE(answerer.shown().empty());
}

TEST_F(SceneTest, AnUnknownConstructionLoadsOnTheRightToolheadWithTwoErrors) {
    const std::string stl = scenetest::boxStlBinary({0, 0, 0}, {10, 10, 10});
    const std::string manifest = R"({
        "namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.1.1",
        "instances": {"instance1": {"object": "cube.stl", "xform": "t1",
                                    "construction": "plastic Q", "scale": "mm"}},
        "transformations": {"t1": {"matrix": [[1,0,0,5],[0,1,0,6],[0,0,1,0],[0,0,0,1]]}}
    })";
    const std::string path = folder.filePath("odd.zaziv");
    testsupport::writeZip(path, {{"cube.stl", stl}, {"manifest.json", manifest}});

    testsupport::LogCapture log;
    ModalAnswerer answerer;
    // The unknown name does not stop the load: the format is returned as usual and no question is
    // asked.
    EXPECT_EQ(scene->addFile(QString::fromStdString(path)), LibZaziv::kFileFormatZaziv);
    ASSERT_EQ(parts().size(), 1);
    EXPECT_EQ(parts().first()->toolhead(), RIGHT_TOOLHEAD);
    // Called on the spot. It picks out the errors and keeps their order, so the comparison below
    // also fails on a third error or on the two swapped.
    const auto errors = [&log] {
        std::vector<std::string> found;
        for (const auto& entry : log.entries()) {
            if (entry.severity == brindlex::Log::ERROR) found.push_back(entry.message);
        }
        return found;
    }();
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Invalid Toolhead name",
                          "Unrecognised construction in .zaziv manifest: plastic Q"}));
}

TEST_F(SceneTest, ANewerThingIsRefusedWithTheVersionError) {
    const std::string manifest = R"({
        "namespace": "http://zaziv.vantrell.invalid/ns/zaziv.0.1.2.0",
        "instances": {}, "transformations": {}
    })";
    const std::string path = folder.filePath("newer.zaziv");
    testsupport::writeZip(path, {{"manifest.json", manifest}});
    testsupport::LogCapture log;
    ModalAnswerer answerer;
    // Other unreadable files end in a dialog and a returned value. This one throws out of addFile,
    // shows no dialog and leaves the scene empty, so the caller has to catch it.
    EXPECT_THROW(scene->addFile(QString::fromStdString(path)), LibZaziv::VersionError);
    EXPECT_TRUE(log.contains("Zaziv Version Error"));
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_TRUE(answerer.shown().empty());
}

TEST_F(SceneTest, ARefusedNodeGoesWithItsMeshReference) {
    // Watches the mesh without keeping it alive. The thing and the local pointer give up their
    // references at the end of the block, so the mesh is gone afterwards only if the refused node
    // released it too.
    std::weak_ptr<LibZaziv::Mesh> watched;
    {
        LibZaziv::Zaziv thing;
        const std::shared_ptr<LibZaziv::Mesh> empty = LibZaziv::Mesh::emptyMesh("void", false);
        watched = empty;
        thing.addInstance(LibZaziv::Instance(empty, LibZaziv::Transform(), {}));
        // A mesh without triangles makes no node.
        EXPECT_TRUE(scene->nodesFromZaziv(thing).isEmpty());
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(scene->isEmpty());
    EXPECT_FALSE(scene->addNode(nullptr));
}

// Picking, hovering, selection

TEST_F(SceneTest, PickingChoosesTheNearestPartInFrontOfTheEye) {
    // The camera sits at (0, 300, 0) looking at the origin: larger y is nearer.
    SceneNode* far = addBox({-10, -10, -10}, {10, 0, 10});
    SceneNode* nearer = addBox({-10, 20, -10}, {10, 30, 10});
    addBox({-10, 310, -10}, {10, 330, 10});  // behind the eye
    const QPointF centre = screenPoint({0, 0, 0});
    EXPECT_EQ(scene->pickNode(centre), nearer);
    // The boxes reach to z = 10, so the ray towards z = 60 passes them all.
    EXPECT_EQ(scene->pickNode(screenPoint({0, 0, 60})), nullptr);

    // Puts the front face at y = 30 - 100 = -70, behind the one at y = 0.
    nearer->transform().translation = Eigen::Vector3f(0, -100, 0);
    EXPECT_EQ(scene->pickNode(centre), far);

    // At equal distance the part earlier in the parts list wins.
    SceneNode* twin = addBox({-10, -10, -10}, {10, 0, 10});
    EXPECT_EQ(parts().first(), twin);
    EXPECT_EQ(scene->pickNode(centre), twin);

    // A part that is not selectable, or whose matrix cannot be inverted, is
    // never picked.
    twin->setSelectable(false);
    // A factor of zero flattens the box in y and makes its matrix singular. With this part and the
    // twin ruled out, the one at y = -70 is left, although it is the farthest.
    far->transform().scale = Eigen::Vector3f(1, 0, 1);
    EXPECT_EQ(scene->pickNode(centre), nearer);
}

TEST_F(SceneTest, HoveringEmitsOnlyOnAChange) {
    SceneNode* a = addBox({0, 0, 0}, {1, 1, 1});
    SceneNode* b = addBox({2, 0, 0}, {3, 1, 1});
    // Created after the parts are added, so that their own updates are not counted.
    QSignalSpy updated(scene.get(), &Scene::updated);
    scene->setHoveredNode(a);
    scene->setHoveredNode(a);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(a->isHovered());
    scene->setHoveredNode(b);
    EXPECT_FALSE(a->isHovered());
    EXPECT_TRUE(b->isHovered());
    EXPECT_EQ(scene->hoveredNode(), b);
    scene->setHoveredNode(nullptr);
    EXPECT_FALSE(b->isHovered());
    // One for each real change: to a, to b and to none. The repeated call adds nothing, and going
    // from a to b sends one signal although two nodes change.
    EXPECT_EQ(updated.count(), 3);
}

TEST_F(SceneTest, SelectionSlotsRebuildTheSelectionAndAnnounceIt) {
    SceneNode* a = addBox({0, 0, 0}, {1, 1, 1});
    SceneNode* b = addBox({2, 0, 0}, {3, 1, 1});
    std::vector<std::string> seen;
    QObject::connect(scene.get(), &Scene::selectionChanged,
                     [&seen] { seen.push_back("selection"); });
    QObject::connect(scene.get(), &Scene::updated, [&seen] { seen.push_back("updated"); });

    scene->selectAll();
    EXPECT_EQ(scene->selection().nodes(), QSet<SceneNode*>({a, b}));
    EXPECT_EQ(seen, (std::vector<std::string>{"selection", "updated"}));

    seen.clear();
    scene->selectNodes({b});
    EXPECT_EQ(scene->selection().nodes(), QSet<SceneNode*>({b}));
    EXPECT_FALSE(a->isSelected());
    // selectNodes announces itself twice, where selectAll does so once; listeners must cope with
    // the repeated pair.
    EXPECT_EQ(seen, (std::vector<std::string>{"selection", "updated", "selection", "updated"}));

    scene->selectNone();
    EXPECT_TRUE(scene->selection().isEmpty());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(SceneTest, OnlyDirectPartsCountForDualExtrusion) {
    SceneNode* left = addBox({0, 0, 0}, {1, 1, 1}, LEFT_TOOLHEAD);
    auto* nested = new MeshNode(boxMesh({0, 0, 0}, {1, 1, 1}), nullptr);
    // A new node starts on the right toolhead, so counting nested nodes would already find both
    // toolheads in use here.
    left->addChild(nested);  // right toolhead, but nested under a part
    EXPECT_FALSE(scene->isDualExtrusion());
    addBox({3, 0, 0}, {4, 1, 1}, RIGHT_TOOLHEAD);
    EXPECT_TRUE(scene->isDualExtrusion());
}

TEST_F(SceneTest, MeshLeavesAreTheChildlessMeshNodesNearestLevelsFirst) {
    SceneNode* group = addBox({0, 0, 0}, {1, 1, 1});
    auto* inGroup = new MeshNode(boxMesh({0, 0, 0}, {1, 1, 1}), nullptr);
    group->addChild(inGroup);
    SceneNode* single = addBox({5, 0, 0}, {6, 1, 1});
    auto* plain = new SceneNode("not a mesh");
    scene->addPart(plain);
    // The group is a mesh node but has a child, so it drops out, and so does the plain node, which
    // has no mesh. The single box lies directly under the parts root and comes before the node one
    // level deeper.
    EXPECT_EQ(scene->meshLeaves(), QList<SceneNode*>({single, inGroup}));
}

TEST_F(SceneTest, PartsAreRedrawnWhenTheExtruderColoursChange) {
    QSignalSpy updated(scene.get(), &Scene::updated);
    // Sends the signal directly, without changing a colour, which tests the connection to the
    // scene by itself.
    state.machineSelection()->emitExtruderColorsChanged();
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(SceneTest, AddedPartsTakeThisWindowsMachineSelection) {
    // Made without a machine selection; addPart has to fill it in.
    auto* stranger = new MeshNode(boxMesh({0, 0, 0}, {1, 1, 1}), nullptr);
    scene->addPart(stranger);
    EXPECT_EQ(stranger->machineSelection(), state.machineSelection());
}

}  // namespace
