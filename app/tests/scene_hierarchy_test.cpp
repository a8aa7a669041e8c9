// The tree of scene nodes as the diagnostic hierarchy view shows it.
#include "scene_fixture.h"

#include <shell/initialize.h>
#include <model/mesh_node.h>
#include <view/scene_hierarchy_model.h>
#include <view/scene_hierarchy_view.h>

#include <testsupport/temp_dir.h>
#include <zaziv/file_format.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using scenetest::boxMesh;
using scenetest::boxStl;
using scenetest::sphereMesh;

constexpr float kPi = 3.14159265358979f;

std::string text(const QVariant& value) { return value.toString().toStdString(); }

// Turns degrees into radians for Eigen. A quarter turn gives w = z = cos 45° = 0.7071, and an
// eighth gives w = 0.9239 and z = 0.3827, the digits expected in the transform texts below.
Eigen::Quaternionf aboutZ(float degrees) {
    return Eigen::Quaternionf(Eigen::AngleAxisf(degrees * kPi / 180, Eigen::Vector3f::UnitZ()));
}

// A variant that holds no pixmap converts to a null one, so a null image here means that the model
// gave no picture.
QImage pictureOf(const QVariant& decoration) { return decoration.value<QPixmap>().toImage(); }

QImage resourcePicture(const char* path) { return QPixmap(QString::fromLatin1(path)).toImage(); }

// Collects the complaints of the item model tester (category "qt.modeltest")
// while it lives; other messages go to the handler that was there before.
class ModelTestWarnings {
public:
    // The instance is published before the handler is installed, so that the first message already
    // finds it. Until previous_ is assigned, a message of another category is dropped.
    ModelTestWarnings() {
        current = this;
        previous_ = qInstallMessageHandler(&ModelTestWarnings::handle);
    }
    // Undoes the constructor in reverse: the old handler is back in place before current becomes
    // null.
    ~ModelTestWarnings() {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    // Static because Qt takes a plain function pointer, so the collector is reached through
    // current. The category is tested for null before it is compared.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (current && context.category && qstrcmp(context.category, "qt.modeltest") == 0) {
            current->messages_.push_back(message.toStdString());
        } else if (current && current->previous_) {
            current->previous_(type, context, message);
        }
    }

    // Shared by the whole program, so one collector may live at a time: a second would take the
    // messages of the first and leave null behind when it goes.
    static inline ModelTestWarnings* current = nullptr;
    QtMessageHandler previous_ = nullptr;
    std::vector<std::string> messages_;
};

// Adds to the scene fixture what the model and view tests need: registered resources, the model
// index of a given node, and a folder for model files.
class SceneHierarchyTest : public scenetest::SceneFixture {
protected:
    // Runs before the body of each test, which reads pictures from resource paths and asks the
    // model for them.
    SceneHierarchyTest() { initializeResources(); }

    // The row of the node under its parent in the model, column `column`.
    QModelIndex indexOf(const QAbstractItemModel& model, const SceneNode* node, int column = 0) {
        // Climbs to the scene root by recursion and builds the index on the way back. For a part,
        // the parent is the parts root, whose own parent is the scene root, so the parts root
        // becomes a top-level row and the part a row below it. The node must lie under the scene
        // root, or the climb runs into a null parent.
        const SceneNode* parent = node->parent();
        const QModelIndex parentIndex =
            parent == scene->sceneRoot() ? QModelIndex() : indexOf(model, parent);
        // The cast only serves the list's lookup by pointer, which needs a non-const element type;
        // the node is not changed.
        return model.index(parent->children().indexOf(const_cast<SceneNode*>(node)), column,
                           parentIndex);
    }

    testsupport::TempDir folder{"scene-hierarchy-test"};
};

TEST_F(SceneHierarchyTest, AnEmptySceneShowsThePartsRootAloneUnderTheFourColumns) {
    SceneHierarchyModel model(scene.get());

    EXPECT_EQ(model.columnCount(), 4);
    const std::vector<std::string> titles = {"Scene Node", "Sel", "Transform", "Bounds"};
    for (int section = 0; section < 4; ++section) {
        // Titles exist for the horizontal header in the display role alone; the vertical header
        // and the tool tip role give invalid variants.
        EXPECT_EQ(text(model.headerData(section, Qt::Horizontal)), titles[section]);
        EXPECT_FALSE(model.headerData(section, Qt::Vertical).isValid());
        EXPECT_FALSE(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());

    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex partsRoot = model.index(0, 0);
    EXPECT_EQ(text(model.data(partsRoot)), "PartsRoot");
    EXPECT_EQ(model.rowCount(partsRoot), 0);
    EXPECT_FALSE(model.hasChildren(partsRoot));
    EXPECT_FALSE(model.parent(partsRoot).isValid());
    // One past the last row and one past the last column both give an invalid index.
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_FALSE(model.index(0, 4).isValid());

    // No selection picture, transform or bounds: the parts root is no part.
    EXPECT_TRUE(pictureOf(model.data(model.index(0, 1), Qt::DecorationRole)).isNull());
    EXPECT_TRUE(pictureOf(model.data(partsRoot, Qt::DecorationRole)).isNull());
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    EXPECT_FALSE(model.data(model.index(0, 1)).isValid());
    EXPECT_FALSE(model.flags(partsRoot) & Qt::ItemIsEditable);
}

TEST_F(SceneHierarchyTest, ASelectablePartShowsWhetherItIsSelected) {
    MeshNode* selected = addBox({0, 0, 0}, {10, 10, 10});
    MeshNode* unselected = addBox({20, 0, 0}, {30, 10, 10});
    scene->selectNodes({selected});
    SceneHierarchyModel model(scene.get());

    const QImage selectedPicture = resourcePicture(":/scene_nodes/scene_node_selected.png");
    const QImage unselectedPicture = resourcePicture(":/scene_nodes/scene_node_unselected.png");
    // Guards against an empty comparison: two pictures that failed to load would both be null
    // images, equal to each other and to a missing decoration.
    ASSERT_FALSE(selectedPicture.isNull());
    ASSERT_NE(selectedPicture, unselectedPicture);
    EXPECT_EQ(pictureOf(model.data(indexOf(model, selected, 1), Qt::DecorationRole)),
              selectedPicture);
    EXPECT_EQ(pictureOf(model.data(indexOf(model, unselected, 1), Qt::DecorationRole)),
              unselectedPicture);
    EXPECT_EQ(text(model.data(indexOf(model, selected, 0))), "box");
    // The selection column answers with a picture only and has no text.
    EXPECT_FALSE(model.data(indexOf(model, selected, 1), Qt::DisplayRole).isValid());

    // The icon follows the node at the next query.
    scene->selectNodes({unselected});
    EXPECT_EQ(pictureOf(model.data(indexOf(model, selected, 1), Qt::DecorationRole)),
              unselectedPicture);
    EXPECT_EQ(pictureOf(model.data(indexOf(model, unselected, 1), Qt::DecorationRole)),
              selectedPicture);
}

TEST_F(SceneHierarchyTest, MeshNodesShowTheirTransformAndBothBoxesToFourDigits) {
    struct Case {
        const char* name;
        std::shared_ptr<LibZaziv::Mesh> mesh;
        LibZaziv::Transform transform;
        const char* transformText;
        const char* boundsText;
    };
    const Case cases[] = {
        {"box turned a quarter about z", boxMesh({0, 0, 0}, {10, 20, 30}),
         LibZaziv::Transform({1.5f, -2, 3}, aboutZ(90), {1, 2, 0.5f}),
         "Loc (1.5, -2, 3)\nRot (0.7071, 0, 0, 0.7071)\nScl (1, 2, 0.5)",
         "Local min (-38.5, -2, 3)\nLocal max (1.5, 8, 18)\n"
         "Minml min (-38.5, -2, 3)\nMinml max (1.5, 8, 18)"},
        // The loose box turns the mesh's box corners, the tight one the
        // vertices of the octahedron.
        {"octahedron turned an eighth about z", sphereMesh(10, 2, 4),
         LibZaziv::Transform({0, 0, 0}, aboutZ(45), {1, 1, 1}),
         "Loc (0, 0, 0)\nRot (0.9239, 0, 0, 0.3827)\nScl (1, 1, 1)",
         "Local min (-14.14, -14.14, -10)\nLocal max (14.14, 14.14, 10)\n"
         "Minml min (-7.071, -7.071, -10)\nMinml max (7.071, 7.071, 10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshNode* node = addPart(c.mesh);
        node->setTransform(c.transform);
        SceneHierarchyModel model(scene.get());

        EXPECT_EQ(text(model.data(indexOf(model, node, 2))), c.transformText);
        EXPECT_EQ(text(model.data(indexOf(model, node, 3))), c.boundsText);
        EXPECT_FALSE(model.data(indexOf(model, node, 2), Qt::DecorationRole).isValid());
        EXPECT_FALSE(model.data(indexOf(model, node, 3), Qt::ToolTipRole).isValid());
        // Empties the scene, so that the next case starts with its own part as the only one.
        scene->selectAll();
        scene->deleteSelection();
    }
}

TEST_F(SceneHierarchyTest, IndexAndParentAgreeBelowTheTopLevel) {
    addBox({0, 0, 0}, {10, 10, 10});
    // A group of two parts beside it, the group a plain node.
    auto* group = new SceneNode(QStringLiteral("group"));
    auto* first = new MeshNode(boxMesh({0, 0, 0}, {5, 5, 5}, "first"), nullptr);
    auto* second = new MeshNode(boxMesh({0, 0, 0}, {5, 5, 5}, "second"), nullptr);
    // addChild puts a node in front of its siblings, so adding second before first gives the order
    // first, second that the rows below expect.
    group->addChild(second);
    group->addChild(first);
    scene->addPart(group);
    // The group was added after the box and so comes first: row 0 is the group and row 1 the box
    // in the checks that follow.
    ASSERT_EQ(scene->partsRoot()->children().indexOf(group), 0);

    // Declared before the tester, so that it also hears what the tester says while it is being
    // constructed.
    ModelTestWarnings warnings;
    SceneHierarchyModel model(scene.get());
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    const QModelIndex partsRoot = model.index(0, 0);
    ASSERT_EQ(model.rowCount(partsRoot), 2);
    const QModelIndex groupIndex = model.index(0, 0, partsRoot);
    EXPECT_EQ(text(model.data(groupIndex)), "group");
    EXPECT_EQ(model.parent(groupIndex), partsRoot);
    ASSERT_EQ(model.rowCount(groupIndex), 2);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QModelIndex leaf = model.index(row, column, groupIndex);
            // The parent index has column 0 whichever column the leaf is in; a parent that took
            // over the leaf's column would not equal groupIndex.
            EXPECT_EQ(model.parent(leaf), groupIndex);
            EXPECT_EQ(model.parent(leaf).row(), 0);
            EXPECT_EQ(model.rowCount(leaf), 0);
        }
    }
    EXPECT_EQ(text(model.data(model.index(0, 0, groupIndex))), "first");
    EXPECT_EQ(text(model.data(model.index(1, 0, groupIndex))), "second");
    // A plain node has no transform or bounds text; only mesh nodes do.
    EXPECT_FALSE(model.data(model.index(0, 2, partsRoot)).isValid());
    EXPECT_TRUE(model.data(model.index(1, 2, partsRoot)).isValid());
    // Only the first column has rows below it.
    EXPECT_EQ(model.rowCount(model.index(0, 1, partsRoot)), 0);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
}

// The view over a scene that loads, edits, undoes and redoes: every change
// shows at once, fully expanded, and the model stays consistent throughout
// (under the address sanitizer this also shows that no freed node is read).
TEST_F(SceneHierarchyTest, TheViewFollowsLoadsEditsUndoAndRedo) {
    // The collector is declared first and so destroyed last, after the tester and the view.
    ModelTestWarnings warnings;
    SceneHierarchyView view(scene.get(), nullptr);
    QAbstractItemModel& model = *view.model();
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    view.resize(700, 400);
    view.show();

    const auto partNames = [&] {
        std::vector<std::string> names;
        const QModelIndex partsRoot = model.index(0, 0);
        for (int row = 0; row < model.rowCount(partsRoot); ++row) {
            names.push_back(text(model.data(model.index(row, 0, partsRoot))));
        }
        return names;
    };
    // Asks for the transform column of a part's row, with the parts root as parent.
    const auto transformOf = [&](int row) {
        return text(model.data(model.index(row, 2, model.index(0, 0))));
    };
    // The parts in this test have no children, so the parts root is the one row that has anything
    // to expand.
    const auto everythingExpanded = [&] {
        const QModelIndex partsRoot = model.index(0, 0);
        return view.isExpanded(partsRoot);
    };
    // Paints the view (every visible item asked) and checks what it shows;
    // then the user picks the last part's row, so the view holds an index of
    // a node that the next undo or redo deletes.
    const auto shows = [&](const std::vector<std::string>& names) {
        // Rendering into a pixmap makes the view lay out and query its items at once, without
        // waiting for the event loop.
        EXPECT_FALSE(view.grab().isNull());
        EXPECT_EQ(partNames(), names);
        EXPECT_TRUE(everythingExpanded());
        const QModelIndex partsRoot = model.index(0, 0);
        const int parts = model.rowCount(partsRoot);
        if (parts > 0) {
            // The index is in column 1, yet the check asks for the whole row: picking one cell has
            // to select every column.
            view.setCurrentIndex(model.index(parts - 1, 1, partsRoot));
            EXPECT_TRUE(view.selectionModel()->isRowSelected(parts - 1, partsRoot));
        }
    };

    shows({});
    const QString one =
        QString::fromStdString(folder.write("one.stl", boxStl({0, 0, 0}, {10, 10, 10})));
    // A name without a suffix: the file is still recognised by its contents, and the part takes
    // the name as it stands.
    const QString two =
        QString::fromStdString(folder.write("two", boxStl({0, 0, 0}, {20, 10, 10})));
    ASSERT_NE(scene->addFile(one), LibZaziv::kFileFormatInvalid);
    shows({"one"});
    ASSERT_NE(scene->addFile(two), LibZaziv::kFileFormatInvalid);
    shows({"two", "one"});
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 2);

    // The newest part comes first, so position 1 is the part from one.stl.
    scene->selectNodes({scene->partsRoot()->children().at(1)});
    // The box from 0 to 10 has its centre at (5, 5, 5), so the translation must become (42 - 5, 0
    // - 5, 5 - 5) = (37, -5, 0).
    scene->moveSelectionTo({42, 0, 5});
    shows({"two", "one"});
    // The 10 mm box's centre goes to the point.
    EXPECT_EQ(transformOf(1), "Loc (37, -5, 0)\nRot (1, 0, 0, 0)\nScl (1, 1, 1)");
    const std::string moved = transformOf(1);

    // The history holds add one, add two, move. The first undo takes back the move and the second
    // the adding of two; the two redos then replay them in that order, and the last brings the
    // moved transform back.
    scene->undo();
    shows({"two", "one"});
    EXPECT_NE(transformOf(1), moved);
    scene->undo();
    shows({"one"});
    scene->redo();
    shows({"two", "one"});
    scene->redo();
    shows({"two", "one"});
    EXPECT_EQ(transformOf(1), moved);

    // Deleting both parts is a single step, so one undo restores the two of them in their old
    // order.
    scene->selectAll();
    scene->deleteSelection();
    shows({});
    scene->undo();
    shows({"two", "one"});

    EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
}

TEST_F(SceneHierarchyTest, TheViewEmptiesWhenItsSceneGoesFirst) {
    addBox({0, 0, 0}, {10, 10, 10});
    SceneHierarchyView view(scene.get(), nullptr);
    view.show();
    ASSERT_EQ(view.model()->rowCount(view.model()->index(0, 0)), 1);
    EXPECT_TRUE(view.isExpanded(view.model()->index(0, 0)));

    // Destroys the scene while the view still lives. The model then has to report no rows, and
    // painting must get by without any node.
    scene.reset();
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_FALSE(view.grab().isNull());
}

}  // namespace
