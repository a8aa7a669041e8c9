// The named edits of a scene and their undo history.
#include "scene_fixture.h"

#include <model/mesh_node.h>

#include <viewkit/geometry.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using scenetest::near;

// Width, depth and height go in as x, y and z, the order in which the tests write sizes such as
// {10, 20, 30}. A flat part gives 0 for its missing extent.
QVector3D sizeOf(const Vantrell::BoundingBox& box) {
    return QVector3D(float(box.width()), float(box.depth()), float(box.height()));
}

// Turns four scene signals into short words in one list, so a test can check which signals came,
// how often and in what order. A test adds parts, calls select() for a clean start, runs edits,
// then looks at the history names, the bounds and the recorded words.
class SceneEditsTest : public scenetest::SceneFixture {
protected:
    SceneEditsTest() {
        QObject::connect(scene.get(), &Scene::updated, [this] { seen.push_back("updated"); });
        QObject::connect(scene.get(), &Scene::selectionChanged,
                         [this] { seen.push_back("selectionChanged"); });
        QObject::connect(scene.get(), &Scene::selectionContentsEdited,
                         [this] { seen.push_back("edited"); });
        QObject::connect(scene.get(), &Scene::becameDualExtrusion,
                         [this] { seen.push_back("dual"); });
    }

    // Selects exactly these parts and forgets the history and signals so far.
    void select(QList<SceneNode*> nodes) {
        // Selecting comes first and the signal list is emptied last, so whatever the selection
        // change and the history reset emit is dropped too.
        scene->selectNodes(nodes);
        scene->clearActionHistory();
        seen.clear();
    }
    QList<SceneNode*> parts() const { return scene->partsRoot()->children(); }
    // True for an empty plate as well, so a caller that must prove something checks the number of
    // parts first.
    bool allFinite() const {
        for (const SceneNode* part : parts()) {
            if (!scenetest::finiteTransform(part)) return false;
        }
        return true;
    }

    std::vector<std::string> seen;
};

// Each edit of one selected 10 x 20 x 30 mm box standing at the origin.
TEST_F(SceneEditsTest, EveryEditChangesTheSelectionUnderItsOwnName) {
    // The undo names are the complete expected history, not a subset, so an edit that leaves an
    // extra record fails. The check gets the same node pointer as the edit, because these edits
    // change the part in place.
    struct Case {
        const char* name;
        std::function<void(Scene&, SceneNode*)> edit;
        QStringList undoNames;
        std::function<void(SceneNode*)> check;
    };
    const auto box = [](SceneNode* part) { return part->minimalBounds(); };
    const Case cases[] = {
        {"moveSelectionTo",
         [](Scene& s, SceneNode*) {
             // The target is the centre of the box, not its corner: z = 15 is half the height of
             // 30, so the part stays on the plate.
             s.moveSelectionTo({50, 0, 15});
         },
         {"Set object position"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(box(p).center(), {50, 0, 15}));
         }},
        {"moveSelectionBy",
         [](Scene& s, SceneNode*) {
             // The box starts with its lowest corner at the origin, so the offset reads back
             // directly as the new minimum.
             s.moveSelectionBy({1, 2, 3});
         },
         {"Move object"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(box(p).min(), {1, 2, 3}));
         }},
        {"translate",
         [](Scene& s, SceneNode* p) {
             s.translate(p, {0, 0, 5});
         },
         {"Move object"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(box(p).min(), {0, 0, 5}));
         }},
        {"translateNoUndo",
         [](Scene& s, SceneNode* p) {
             // Moves the part exactly as translate does but leaves the history empty. Later cases
             // rely on this to displace a part without adding a name to the expected list.
             s.translateNoUndo(p, {0, 0, 5});
         },
         {},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(box(p).min(), {0, 0, 5}));
         }},
        {"centerSelection",
         [](Scene& s, SceneNode*) { s.centerSelection(); },
         {"Center object"},
         [&](SceneNode* p) {
             // The centre moves from (5, 10, 15) to (0, 0, 15): x and y are centred while the
             // height is kept.
             EXPECT_TRUE(near(box(p).center(), {0, 0, 15}));
         }},
        {"moveSelectionToPlatformZ",
         [](Scene& s, SceneNode* p) {
             s.translateNoUndo(p, {0, 0, 7});
             s.moveSelectionToPlatformZ();
         },
         {"Put object on platform"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(box(p).min(), {0, 0, 0}));
         }},
        {"resetSelectionPosition",
         [](Scene& s, SceneNode* p) {
             s.translateNoUndo(p, {3, 4, 5});
             s.resetSelectionPosition();
         },
         {"reset position"},
         [](SceneNode* p) { EXPECT_TRUE(p->transform().translation.isZero()); }},
        {"rotateSelectionBy",
         [](Scene& s, SceneNode*) {
             // The angles are degrees around x, y and z. A quarter turn about z swaps width and
             // depth, and the unchanged centre shows that the part turns about its own middle
             // rather than the origin.
             s.rotateSelectionBy({0, 0, 90});
         },
         {"Rotate object"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(sizeOf(box(p)), {20, 10, 30}));
             EXPECT_TRUE(near(box(p).center(), {5, 10, 15}));
         }},
        {"resetSelectionRotation",
         [](Scene& s, SceneNode* p) {
             // The tilt is written straight into the transform, around the part's centre, so that
             // the reset is the one recorded step. Pivoting there also lets the check expect the
             // original centre afterwards.
             Vantrell::adjustRotation(&p->transform(), QQuaternion::fromAxisAndAngle(1, 0, 0, 30),
                                      p->center());
             s.resetSelectionRotation();
         },
         {"reset rotation"},
         [&](SceneNode* p) {
             EXPECT_TRUE(p->transform().rotation.isApprox(Eigen::Quaternionf::Identity(), 1e-6f));
             EXPECT_TRUE(near(box(p).center(), {5, 10, 15}));
         }},
        {"setSelectionDimensions",
         [](Scene& s, SceneNode*) {
             s.setSelectionDimensions({20, 20, 20}, true);
         },
         {"Set object size"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(sizeOf(box(p)), {20, 20, 20}));
             // The height shrinks from 30 to 20. Scaling about the centre at z = 15 alone would
             // leave the bottom at 5, so this shows that the part is also set back on the plate.
             EXPECT_NEAR(box(p).min().z(), 0.0f, 1e-4f);
         }},
        {"scaleSelection",
         [](Scene& s, SceneNode*) {
             s.scaleSelection({2, 1, 1}, false);
         },
         {"Scale object"},
         [&](SceneNode* p) {
             EXPECT_TRUE(near(sizeOf(box(p)), {20, 20, 30}));
         }},
        {"resetSelectionScale",
         [](Scene& s, SceneNode* p) {
             // Set directly on the transform to keep it out of the history; the factors differ per
             // axis so that a reset missing one of them shows.
             p->transform().scale = Eigen::Vector3f(2, 3, 4);
             s.resetSelectionScale();
         },
         {"reset scale"},
         [](SceneNode* p) { EXPECT_TRUE(p->transform().scale.isOnes()); }},
        {"setSelectionToolheads",
         [](Scene& s, SceneNode*) { s.setSelectionToolheads(LEFT_TOOLHEAD); },
         {"set toolhead"},
         [](SceneNode* p) { EXPECT_EQ(p->toolhead(), LEFT_TOOLHEAD); }},
        {"setAllToRightExtruder",
         [](Scene& s, SceneNode* p) {
             // Starts on the left so that the switch to the right is a visible change.
             p->setToolhead(LEFT_TOOLHEAD);
             s.setAllToRightExtruder();
         },
         {"Set all objects to right extruder"},
         [](SceneNode* p) { EXPECT_EQ(p->toolhead(), RIGHT_TOOLHEAD); }},
        {"makeBig",
         [](Scene& s, SceneNode* p) { s.makeBig(p); },
         {"Pellor it!"},
         [&](SceneNode* p) {
             // 10 x 20 x 30 grows by the height ratio (150 - 5) / 30.
             const float s = 145.0f / 30.0f;
             // The width and depth ratios are 275 / 10 = 27.5 and 138 / 20 = 6.9, so the height
             // ratio of about 4.83 is the smallest and limits all three axes.
             EXPECT_TRUE(near(sizeOf(box(p)), {10 * s, 20 * s, 145}, 1e-2f));
             // Centring and resting on the plate are part of the single record here, whereas
             // makeSelectionBig leaves separate records for them.
             EXPECT_TRUE(near(box(p).bottomCenter(), {0, 0, 0}, 1e-3f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->selectAll();
        // Removes the part of the previous case. The deletion is itself recorded, so select() has
        // to come after it to empty the history again.
        scene->deleteSelection();
        SceneNode* part = addBox({0, 0, 0}, {10, 20, 30});
        select({part});
        c.edit(*scene, part);
        EXPECT_EQ(scene->undoNames(), c.undoNames);
        EXPECT_TRUE(scene->redoNames().isEmpty());
        c.check(part);
    }
}

// An edit with nothing selected still adds its record; what stays unchanged is the part.
TEST_F(SceneEditsTest, EditsOfAnEmptySelectionRecordAndChangeNothing) {
    SceneNode* part = addBox({0, 0, 0}, {10, 20, 30});
    select({});
    scene->moveSelectionBy({5, 0, 0});
    scene->rotateSelectionBy({0, 0, 45});
    scene->scaleSelection({2, 2, 2}, true);
    scene->makeSelectionBig();
    scene->makeSelectionSmall();
    // The first three calls leave one record apiece, and filling and shrinking leave three apiece,
    // which makes nine. The scaling inside the shrink appears under its own name.
    EXPECT_EQ(scene->undoNames(),
              QStringList({"Move object", "Rotate object", "Scale object", "Pellor it!",
                           "Center object", "Put object on platform", "Vistrel it!", "Scale object",
                           "Put object on platform"}));
    EXPECT_TRUE(part->transform().translation.isZero());
    EXPECT_TRUE(part->transform().scale.isOnes());
    EXPECT_TRUE(part->transform().rotation.isApprox(Eigen::Quaternionf::Identity()));
}

TEST_F(SceneEditsTest, UndoAndRedoWalkTheHistoryByName) {
    SceneNode* part = addBox({0, 0, 0}, {10, 10, 10});
    select({part});
    scene->moveSelectionBy({10, 0, 0});
    scene->moveSelectionBy({0, 10, 0});
    // Two undos move both records to the redo side and one redo brings the first back, leaving one
    // on either side and the part at x = 10 without the move in y.
    scene->undo();
    scene->undo();
    scene->redo();
    EXPECT_EQ(scene->undoNames(), QStringList({"Move object"}));
    EXPECT_EQ(scene->redoNames(), QStringList({"Move object"}));
    // The tree was replaced: the part is a new node, still selected.
    ASSERT_EQ(parts().size(), 1);
    // The node must be fetched again after an undo or redo; the pointer from addBox no longer
    // refers to the part in the tree.
    SceneNode* now = parts().first();
    EXPECT_TRUE(near(now->minimalBounds().min(), {10, 0, 0}));
    EXPECT_TRUE(now->isSelected());
    EXPECT_EQ(scene->selection().nodes(), QSet<SceneNode*>({now}));

    // A new operation's start keeps the redo history; its finish drops it.
    scene->startOperation("Probe");
    EXPECT_EQ(scene->redoNames(), QStringList({"Move object"}));
    scene->finishOperation();
    EXPECT_TRUE(scene->redoNames().isEmpty());
    // Finishing keeps the record even though nothing changed between start and finish.
    EXPECT_EQ(scene->undoNames(), QStringList({"Move object", "Probe"}));
}

TEST_F(SceneEditsTest, UndoRedoAndCancelWithoutHistoryDoNothing) {
    addBox({0, 0, 0}, {10, 10, 10});
    select({});
    scene->undo();
    scene->redo();
    // No operation was started, so there is no record to take back and the tree must stay as it
    // is.
    scene->cancelOperation();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(parts().size(), 1);
}

TEST_F(SceneEditsTest, CancelPutsTheTreeBackAndLeavesRedoAlone) {
    SceneNode* part = addBox({0, 0, 0}, {10, 10, 10});
    select({part});
    scene->moveSelectionBy({1, 0, 0});
    // Leaves the undo side empty and one entry to redo, which makes it visible if the cancel
    // touches either side.
    scene->undo();
    // A drag that is given up: its record goes, the tree is as before it.
    scene->startOperation("Object move");
    // The variant without a record is used because startOperation has already made one for the
    // whole drag.
    scene->translateNoUndo(parts().first(), {0, 0, 50});
    seen.clear();
    scene->cancelOperation();
    EXPECT_TRUE(scene->undoNames().isEmpty());
    EXPECT_EQ(scene->redoNames(), QStringList({"Move object"}));
    EXPECT_TRUE(near(parts().first()->minimalBounds().min(), {0, 0, 0}));
    // The selection is announced before the general update, and the order is part of the
    // expectation.
    EXPECT_EQ(seen, (std::vector<std::string>{"selectionChanged", "updated"}));
}

TEST_F(SceneEditsTest, FillingTheVolumeLeavesThreeRecordsAndUndoesInThree) {
    SceneNode* part = addBox({10, 10, 0}, {110, 60, 20});
    select({part});
    scene->makeSelectionBig();
    // Ratios 2.75, 2.76 and 7.25: the smallest wins.
    SceneNode* big = parts().first();
    // The factor 2.75 turns 100 x 50 x 20 into 275 x 137.5 x 55, so the width fills its usable
    // range and the depth stays just under 138.
    EXPECT_TRUE(near(sizeOf(big->minimalBounds()), {275, 137.5f, 55}, 1e-2f));
    EXPECT_TRUE(near(big->minimalBounds().bottomCenter(), {0, 0, 0}, 1e-3f));
    EXPECT_EQ(scene->undoNames(),
              QStringList({"Pellor it!", "Center object", "Put object on platform"}));
    // Scaling, centring and placing are separate steps in the history, so it takes three undos to
    // get back both the old size and the old position at (10, 10, 0).
    for (int i = 0; i < 3; ++i) scene->undo();
    EXPECT_TRUE(near(parts().first()->minimalBounds().min(), {10, 10, 0}));
    EXPECT_TRUE(near(sizeOf(parts().first()->minimalBounds()), {100, 50, 20}));
}

TEST_F(SceneEditsTest, FillingAndShrinkingNeverMakeATransformEndless) {
    struct Case {
        const char* what;
        QVector3D min, max;
        Vantrell::BoundingBox volume;
        QVector3D bigSize;  // after "Pellor it!"; the part is left alone when no factor fits
    };
    // Taken as a copy before the loop, because the loop overwrites the build volume in the state.
    const Vantrell::BoundingBox standard = state.buildVolume();
    // An axis with no extent would divide by zero and must not take part in the choice of factor:
    // the flat part uses 2.75 from its width. With no extent at all, or no room left inside the
    // margins, the size must stay as it was.
    const Case cases[] = {
        {"a flat part grows in x and y only", {0, 0, 0}, {100, 50, 0}, standard, {275, 137.5f, 0}},
        {"a part without any extent", {1, 1, 1}, {1, 1, 1}, standard, {0, 0, 0}},
        {"a volume smaller than the margins",
         {0, 0, 0},
         {10, 10, 10},
         Vantrell::BoundingBox(QVector3D(0, 0, 0), QVector3D(0, 0, 0)),
         {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.setBuildVolume(c.volume);
        scene->selectAll();
        scene->deleteSelection();
        select({addBox(c.min, c.max)});
        scene->makeSelectionBig();
        // Stops here if the part is gone, since allFinite() would accept an empty plate and
        // first() needs an element.
        ASSERT_EQ(parts().size(), 1);
        EXPECT_TRUE(allFinite());
        EXPECT_TRUE(near(sizeOf(parts().first()->minimalBounds()), c.bigSize, 1e-2f));
        scene->makeSelectionSmall();
        scene->makeBig(parts().first());
        scene->autoLayout();
        EXPECT_TRUE(allFinite());
        // Three records from filling the selection, three from shrinking it, one from makeBig and
        // one from the layout. They are made even when no factor fits.
        EXPECT_EQ(scene->undoNames().size(), 8);
    }
}

TEST_F(SceneEditsTest, ShrinkingMakesTheDiagonalThirtyAndRestsOnThePlate) {
    // The sheet has a diagonal of 50, so the factor is 30 / 50 = 0.6 and 30 x 40 becomes 18 x 24.
    // The box has sqrt(1600 + 1600 + 400) = 60, so it is halved. Both start above the plate, so
    // the final lowering has something to do.
    const struct {
        const char* what;
        QVector3D min, max, size;
    } cases[] = {
        {"a 30 x 40 sheet above the plate", {0, 0, 5}, {30, 40, 5}, {18, 24, 0}},
        {"a 40 x 40 x 20 box", {0, 0, 3}, {40, 40, 23}, {20, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->selectAll();
        scene->deleteSelection();
        select({addBox(c.min, c.max)});
        scene->makeSelectionSmall();
        const Vantrell::BoundingBox box = parts().first()->minimalBounds();
        EXPECT_TRUE(near(sizeOf(box), c.size));
        EXPECT_NEAR(box.min().z(), 0.0f, 1e-4f);
        EXPECT_EQ(scene->undoNames(),
                  QStringList({"Vistrel it!", "Scale object", "Put object on platform"}));
    }
}

TEST_F(SceneEditsTest, AutoLayoutPutsTwoLargeCubesSideBySideCentred) {
    SceneNode* a = addBox({0, 0, 0}, {100, 100, 100});
    SceneNode* b = addBox({20, 20, 0}, {120, 120, 100});
    select({});
    // The cubes overlap at first and nothing is selected, so the layout has to work on the whole
    // plate and not on the selection.
    scene->autoLayout();
    EXPECT_EQ(scene->undoNames(), QStringList({"Auto-layout"}));
    EXPECT_EQ(seen.back(), "updated");
    const Vantrell::BoundingBox boxA = a->minimalBounds();
    const Vantrell::BoundingBox boxB = b->minimalBounds();
    // Touching edges count as apart, and a gap along one axis is enough, so the test does not fix
    // whether the cubes end up side by side in x or in y.
    const bool apartInX = boxA.max().x() <= boxB.min().x() || boxB.max().x() <= boxA.min().x();
    const bool apartInY = boxA.max().y() <= boxB.min().y() || boxB.max().y() <= boxA.min().y();
    EXPECT_TRUE(apartInX || apartInY);
    Vantrell::BoundingBox group;
    group += boxA;
    group += boxB;
    // The pair is centred as a group; neither cube has to be centred on its own.
    EXPECT_NEAR(group.center().x(), 0.0f, 1e-3f);
    EXPECT_NEAR(group.center().y(), 0.0f, 1e-3f);
    EXPECT_TRUE(near(sizeOf(boxA), {100, 100, 100}));
    EXPECT_NEAR(boxA.min().z(), 0.0f, 1e-4f);
    EXPECT_NEAR(boxB.min().z(), 0.0f, 1e-4f);
}

TEST_F(SceneEditsTest, LayFlatAfterATurnPutsAFaceBackDown) {
    SceneNode* part = addBox({0, 0, 0}, {10, 20, 30});
    select({part});
    scene->rotateSelectionBy({30, 0, 0});
    // Tilted by 30 degrees, the box measures about 10 x 32.3 x 36. This makes sure that the turn
    // took effect, as otherwise the checks after laying flat would pass without any work.
    EXPECT_FALSE(near(sizeOf(part->minimalBounds()), {10, 20, 30}));
    scene->laySelectionFlat();
    // The original bottom is 30 degrees away from facing down and the neighbouring side 60
    // degrees. Landing on that side would give a height of 20, so the size also tells which face
    // was chosen.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {10, 20, 30}));
    EXPECT_NEAR(part->minimalBounds().min().z(), 0.0f, 1e-4f);
    EXPECT_EQ(scene->undoNames(), QStringList({"Rotate object", "Lay object flat on platform"}));
}

TEST_F(SceneEditsTest, ToolheadChangesAnnounceDualExtrusionOnce) {
    SceneNode* a = addBox({0, 0, 0}, {10, 10, 10});
    addBox({20, 0, 0}, {30, 10, 10});
    select({a});
    // One part goes left while the other stays right, which is what makes the scene dual.
    scene->setSelectionToolheads(LEFT_TOOLHEAD);
    EXPECT_TRUE(scene->isDualExtrusion());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "dual"), 1);
    EXPECT_EQ(seen.back(), "edited");

    // Undo and redo never announce it.
    seen.clear();
    scene->undo();
    EXPECT_FALSE(scene->isDualExtrusion());
    scene->redo();
    EXPECT_TRUE(scene->isDualExtrusion());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "dual"), 0);

    scene->setAllToRightExtruder();
    EXPECT_FALSE(scene->isDualExtrusion());
    // Leaving dual extrusion is not announced either; the signal marks the change into it.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "dual"), 0);
}

TEST_F(SceneEditsTest, DeletingDetachesThePartsAndKeepsThemAlive) {
    SceneNode* a = addBox({0, 0, 0}, {10, 10, 10});
    SceneNode* b = addBox({20, 0, 0}, {30, 10, 10});
    select({});
    scene->deleteSelection();  // nothing selected: no record, no signal
    EXPECT_TRUE(scene->undoNames().isEmpty());
    EXPECT_TRUE(seen.empty());

    select({a});
    // The hover is recorded both in the scene and on the node, and deletion has to clear both, or
    // the scene would keep pointing at a part that is no longer on the plate.
    scene->setHoveredNode(a);
    scene->deleteSelection();
    EXPECT_EQ(scene->undoNames(), QStringList({"Deleting selected objects"}));
    EXPECT_EQ(parts(), QList<SceneNode*>({b}));
    EXPECT_TRUE(scene->selection().isEmpty());
    EXPECT_EQ(scene->hoveredNode(), nullptr);
    EXPECT_FALSE(a->isHovered());
    // A copy buffer may still hold the part: it lives on, detached, and can
    // be put back.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->name(), "box");
    scene->addPart(a);
    // The returned part comes before b, which never left the plate.
    EXPECT_EQ(parts(), QList<SceneNode*>({a, b}));
    // Deleted again and then freed with the scene (a leak shows under ASan).
    scene->selectNodes({a});
    scene->deleteSelection();
    scene.reset();
}

TEST_F(SceneEditsTest, NothingReplacesTheTreeWhileADragRuns) {
    SceneNode* part = addBox({0, 0, 0}, {10, 10, 10});
    select({part});
    scene->moveSelectionBy({5, 0, 0});
    scene->undo();
    // The undo replaced the nodes, so the live one is fetched and selected. The select() call also
    // drops the old history, and the next move leaves exactly one record to undo.
    SceneNode* current = parts().first();
    select({current});
    scene->moveSelectionBy({1, 0, 0});

    scene->setDragInProgress(true);
    seen.clear();
    scene->undo();
    scene->redo();
    scene->cancelOperation();
    scene->deleteSelection();
    // Comparing the pointer, not just the number of parts, shows that the tree was not swapped for
    // an equal copy.
    EXPECT_EQ(parts(), QList<SceneNode*>({current}));
    EXPECT_EQ(scene->undoNames(), QStringList({"Move object"}));
    EXPECT_TRUE(seen.empty());

    scene->setDragInProgress(false);
    // The same undo now goes through, which shows that the drag flag held it back before and that
    // the refused calls did not use up the record.
    scene->undo();
    EXPECT_NE(parts().first(), current);
}

}  // namespace
