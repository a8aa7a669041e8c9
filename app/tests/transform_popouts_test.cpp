// The move, turn, scale and info popouts editing a scene's selection, as the
// user types into them.
#include "scene_fixture.h"
#include "widget_lookup.h"

#include <shell/initialize.h>
#include <model/machine_selection.h>
#include <model/mesh_node.h>
#include <widgets/info_popout.h>
#include <widgets/move_popout.h>
#include <widgets/scale_popout.h>
#include <widgets/turn_popout.h>

#include <brindlex-ui/widgets/color_label.h>
#include <brindlex-ui/widgets/double_spin_box.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

using apptest::buttonWithText;
using apptest::typeInto;
using apptest::withToolTip;
using scenetest::near;

std::string text(const QString& s) { return s.toStdString(); }

// Width, depth and height become x, y and z, so sizes can be compared with near() like any other
// vector.
QVector3D sizeOf(const Vantrell::BoundingBox& b) {
    return QVector3D(float(b.width()), float(b.depth()), float(b.height()));
}

// Degrees the node is turned about the axis (positive sense).
float turnedAbout(const SceneNode* node, const QVector3D& axis) {
    const Eigen::Quaternionf& q = node->transform().rotation;
    // A quaternion and its negative are the same rotation, so the absolute value of w picks the
    // angle from 0 to 180 degrees. Rounding can push w slightly above 1, where acos() would give
    // NaN, hence the clamp.
    const float angle = 2.0f * std::acos(std::min(1.0f, std::abs(q.w())));
    const Eigen::Vector3f v(q.x(), q.y(), q.z());
    // The axis only decides the sign; the size is that of the whole rotation. Multiplying by w
    // keeps the sign right when the quaternion is stored negated. For 92 degrees about z, w is cos
    // 46° = 0.695 and z is 0.719, which gives +92.
    const float sense = v.dot(Eigen::Vector3f(axis.x(), axis.y(), axis.z())) * q.w() < 0 ? -1 : 1;
    return sense * angle * 180.0f / float(M_PI);
}

class PopoutTest : public scenetest::SceneFixture {
protected:
    // Runs once the SceneFixture base is built and before a test body makes its popout, so the
    // resources are there when the popout needs them.
    PopoutTest() { initializeResources(); }

    // The page the popout shows: its message or "" for the fields.
    static std::string page(QWidget& popout) {
        auto* stack = popout.findChild<QStackedWidget*>();
        // Index 1 is the page with the fields. The cast below relies on the current page being a
        // plain label whenever another one shows.
        if (stack->currentIndex() == 1) return "";
        return text(static_cast<QLabel*>(stack->currentWidget())->text());
    }

    int undoSteps() const { return scene->undoNames().size(); }
    // The newest step is last in the list. With no steps the index is -1, for which value() gives
    // an empty string instead of failing.
    std::string lastUndo() const { return text(scene->undoNames().value(undoSteps() - 1)); }
};

TEST_F(PopoutTest, MoveShowsTheBoxCentreAndBottomAndMovesByOneStepPerField) {
    MovePopout popout(scene.get(), nullptr);
    EXPECT_EQ(page(popout), "No objects selected.\n \nSelect an object to move it.");
    QAbstractButton* reset = buttonWithText(popout, QStringLiteral("Reset Position"));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_FALSE(
        withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the X position"))->isEnabled());

    // The box is centred on x and y and stands on z = 0. The x and y fields show the centre but
    // the z field shows the bottom, so the three read 0.00mm although the centre is at z = 15.
    SceneNode* part = addBox({-10, -5, 0}, {10, 5, 30});
    scene->selectAll();
    EXPECT_EQ(page(popout), "");
    DoubleSpinBox* boxes[3] = {
        withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the X position")),
        withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the Y position")),
        withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the Z position"))};
    for (DoubleSpinBox* box : boxes) {
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(text(box->text()), "0.00mm");
    }

    // Counted after the part was added, so only the typed edits make a difference to it.
    const int before = undoSteps();
    typeInto(boxes[2], QStringLiteral("15"));
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(lastUndo(), "Set object position");
    // Typing 15 sets the bottom, not the centre: the part now reaches from z = 15 to 45, which is
    // why its centre is at z = 30 in the next check.
    EXPECT_TRUE(near(part->minimalBounds().min(), {-10, -5, 15}));
    EXPECT_EQ(text(boxes[2]->text()), "15.00mm");

    typeInto(boxes[0], QStringLiteral("-20.5"));
    EXPECT_EQ(undoSteps(), before + 2);
    EXPECT_TRUE(near(part->minimalBounds().center(), {-20.5f, 0, 30}));
    EXPECT_EQ(text(boxes[0]->text()), "-20.50mm");
    EXPECT_EQ(text(boxes[2]->text()), "15.00mm");

    // Letters are refused and numbers held within the range.
    typeInto(boxes[1], QStringLiteral("abc"));
    // Refused input must not leave an empty step in the undo history.
    EXPECT_EQ(undoSteps(), before + 2);
    typeInto(boxes[1], QStringLiteral("99999"));
    // The bounds are loose on purpose of the check: the value must land near the upper end of the
    // range and never beyond 10000.
    EXPECT_GT(part->minimalBounds().center().y(), 9000.0f);
    EXPECT_LE(part->minimalBounds().center().y(), 10000.0f);
    EXPECT_TRUE(scenetest::finiteTransform(part));

    scene->selectNone();
    EXPECT_EQ(page(popout), "No objects selected.\n \nSelect an object to move it.");
    const int steps = undoSteps();
    reset->click();
    EXPECT_GE(undoSteps(), steps);  // the scene decides what an empty reset records
}

TEST_F(PopoutTest, MoveButtonsCallTheirSceneEdits) {
    MovePopout popout(scene.get(), nullptr);
    // The bottom is at z = 10 and the centre at (35, 25), so lowering and centring the part both
    // have something to change.
    SceneNode* part = addBox({30, 20, 10}, {40, 30, 20});
    scene->selectAll();
    struct Case {
        const char* caption;
        const char* undoName;
    };
    // The buttons work on the same part one after another, each from where the last one left it,
    // and each click must record exactly one step.
    for (const Case c :
         {Case{"On Platform", "Put object on platform"}, Case{"Center", "Center object"},
          Case{"Reset Position", "reset position"}}) {
        SCOPED_TRACE(c.caption);
        const int before = undoSteps();
        buttonWithText(popout, QString::fromLatin1(c.caption))->click();
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_EQ(lastUndo(), c.undoName);
    }
    EXPECT_TRUE(scenetest::finiteTransform(part));
}

TEST_F(PopoutTest, ScaleSizesUniformlyOrPerAxisAndByPercentageAboutTheBottom) {
    ScalePopout popout(scene.get(), nullptr);
    EXPECT_EQ(page(popout), "No objects selected.\n \nSelect an object to scale it.");
    SceneNode* part = addBox({-10, -5, 0}, {10, 5, 30});
    scene->selectAll();
    EXPECT_EQ(page(popout), "");
    DoubleSpinBox* x = withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the X size"));
    DoubleSpinBox* y = withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the Y size"));
    DoubleSpinBox* z = withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the Z size"));
    DoubleSpinBox* percent = withToolTip<DoubleSpinBox>(
        popout, QStringLiteral("Scale the object to a percentage of its current size"));
    QCheckBox* uniform =
        withToolTip<QCheckBox>(popout, QStringLiteral("Scale uniformly in all dimensions"));
    ASSERT_TRUE(x && y && z && percent && uniform);
    EXPECT_EQ(text(x->text()), "20.00mm");
    EXPECT_EQ(text(y->text()), "10.00mm");
    EXPECT_EQ(text(z->text()), "30.00mm");
    EXPECT_EQ(text(percent->text()), "100.00%");
    EXPECT_TRUE(uniform->isChecked());

    // Holds the expected number of undo steps from here on. Each edit that should record one
    // raises it inside its own check, so a missing or extra step shows up at the edit that caused
    // it.
    int steps = undoSteps();
    typeInto(x, QStringLiteral("40"));
    EXPECT_EQ(undoSteps(), ++steps);
    EXPECT_EQ(lastUndo(), "Set object size");
    // Uniform scaling takes its factor from the edited axis: 40 / 20 = 2, so 20 x 10 x 30 becomes
    // 40 x 20 x 60. The bottom stays at z = 0.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {40, 20, 60}));
    EXPECT_NEAR(part->minimalBounds().zmin(), 0, 1e-3);
    EXPECT_EQ(text(y->text()), "20.00mm");

    uniform->setChecked(false);
    typeInto(x, QStringLiteral("20"));
    EXPECT_EQ(undoSteps(), ++steps);
    // With the uniform box unchecked only x follows the field, so y and z keep 20 and 60.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {20, 20, 60}));

    typeInto(percent, QStringLiteral("50"));
    EXPECT_EQ(undoSteps(), ++steps);
    EXPECT_EQ(lastUndo(), "Scale object");
    // The percentage works on the present size, not the original one: half of 20 x 20 x 60 is 10 x
    // 10 x 30.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {10, 10, 30}));
    EXPECT_NEAR(part->minimalBounds().zmin(), 0, 1e-3);
    EXPECT_TRUE(near(part->minimalBounds().center(), {0, 0, 15}));
    // Once applied, the new size is the current one, so the field goes back to 100 and the same
    // percentage can be typed again.
    EXPECT_EQ(text(percent->text()), "100.00%");

    // 0 % does nothing; the largest percentage scales, never mirrors.
    typeInto(percent, QStringLiteral("0"));
    EXPECT_EQ(undoSteps(), steps);
    typeInto(percent, QStringLiteral("10000"));
    EXPECT_EQ(undoSteps(), ++steps);
    // 10000 % is a factor of 100, so 10 x 10 x 30 becomes 1000 x 1000 x 3000. The wider tolerance
    // allows for float rounding at that size.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {1000, 1000, 3000}, 0.5f));
    EXPECT_TRUE(scenetest::finiteTransform(part));

    struct Case {
        const char* caption;
        const char* undoName;
    };
    for (const Case c : {Case{"Reset Scale", "reset scale"}, Case{"Inches -> mm", "Scale object"},
                         Case{"Maximum Size", "Pellor it!"}}) {
        SCOPED_TRACE(c.caption);
        buttonWithText(popout, QString::fromLatin1(c.caption))->click();
        // The scene's own edit; filling the volume records its centring and
        // lowering after it.
        ASSERT_GT(undoSteps(), steps);
        // The old steps take the indices 0 to steps - 1, so this index is the first step the click
        // added, whatever was recorded after it.
        EXPECT_EQ(text(scene->undoNames().at(steps)), c.undoName);
        steps = undoSteps();
    }
}

TEST_F(PopoutTest, UniformScalingOfAFlatPartNeverDividesByItsMissingExtent) {
    ScalePopout popout(scene.get(), nullptr);
    // The box has no height, so a uniform factor worked out from the z field would be 5 / 0. The
    // edit has to leave the size at 20 x 10 x 0 and the transform finite.
    SceneNode* part = addBox({-10, -5, 0}, {10, 5, 0});
    scene->selectAll();
    DoubleSpinBox* x = withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the X size"));
    DoubleSpinBox* z = withToolTip<DoubleSpinBox>(popout, QStringLiteral("Set the Z size"));

    typeInto(z, QStringLiteral("5"));
    EXPECT_TRUE(scenetest::finiteTransform(part));
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {20, 10, 0}));

    typeInto(x, QStringLiteral("40"));
    EXPECT_TRUE(scenetest::finiteTransform(part));
    // The x axis does have an extent, so uniform scaling still works from there: 40 / 20 doubles x
    // and y, and the height of 0 stays 0.
    EXPECT_TRUE(near(sizeOf(part->minimalBounds()), {40, 20, 0}));
}

TEST_F(PopoutTest, TurnFieldsAreRelativeAndEachTurnIsOneStep) {
    TurnPopout popout(scene.get(), nullptr);
    EXPECT_EQ(page(popout), "No objects selected.\n \nSelect an object to turn it.");
    SceneNode* part = addBox({-20, -2, 0}, {20, 2, 4});
    scene->selectAll();
    EXPECT_EQ(page(popout), "");
    // The three fields share one tooltip, so they cannot be looked up by it and are told apart by
    // their order instead.
    const QList<DoubleSpinBox*> boxes = popout.findChildren<DoubleSpinBox*>();
    ASSERT_EQ(boxes.size(), 3);
    DoubleSpinBox* zBox = nullptr;
    for (DoubleSpinBox* box : boxes) {
        EXPECT_EQ(text(box->text()), "0.00\u00b0");
        EXPECT_EQ(text(box->toolTip()), "Rotate selection by any number of degrees");
    }
    // The third row is z.
    zBox = boxes[2];

    int steps = undoSteps();
    // Each press of Up turns the part by the one degree the field gained, not by the value it then
    // shows: two presses add up to 2 degrees, where turning by 1 and then 2 would give 3.
    QTest::keyClick(zBox, Qt::Key_Up);
    QTest::keyClick(zBox, Qt::Key_Up);
    EXPECT_EQ(undoSteps(), steps + 2);
    steps += 2;
    EXPECT_EQ(lastUndo(), "Rotate object");
    EXPECT_EQ(text(zBox->text()), "2.00\u00b0");
    EXPECT_NEAR(turnedAbout(part, {0, 0, 1}), 2.0f, 0.01f);

    typeInto(zBox, QStringLiteral("45"));
    EXPECT_EQ(undoSteps(), ++steps);
    // A typed value is a further turn on top of what is there, not a target angle: 2 + 45 = 47.
    // Return on the unchanged field turns by 45 once more, which makes 92.
    EXPECT_NEAR(turnedAbout(part, {0, 0, 1}), 47.0f, 0.01f);
    QTest::keyClick(zBox, Qt::Key_Return);  // again
    EXPECT_EQ(undoSteps(), ++steps);
    EXPECT_NEAR(turnedAbout(part, {0, 0, 1}), 92.0f, 0.01f);

    const QString degree(QChar(0x00b0));
    int quarterButtons = 0;
    for (QAbstractButton* b : popout.findChildren<QAbstractButton*>()) {
        // The popout has other buttons too, so the two captions pick out the quarter turns: one
        // pair for each of three axes, six in all.
        if (b->text() != "+90" + degree && b->text() != "-90" + degree) continue;
        ++quarterButtons;
        EXPECT_EQ(text(b->toolTip()), "Rotate selection by 90\u00b0");
        b->click();
        EXPECT_EQ(undoSteps(), ++steps);
        EXPECT_EQ(lastUndo(), "Rotate object");
    }
    EXPECT_EQ(quarterButtons, 6);
    // +x then -x, +y then -y, +z then -z: back where the fields left it.
    EXPECT_NEAR(turnedAbout(part, {0, 0, 1}), 92.0f, 0.05f);

    for (const char* caption : {"Lay Flat", "Reset Rotation"}) {
        buttonWithText(popout, QString::fromLatin1(caption))->click();
        EXPECT_EQ(undoSteps(), ++steps);
    }
    EXPECT_EQ(lastUndo(), "reset rotation");
}

TEST_F(PopoutTest, InfoShowsTheCountAndExtruderAndMovesTheSelectionToOne) {
    // Set before the popout is made, so the swatch has to read the colour at construction. The
    // right colour is changed later, while the popout exists, to check that it follows.
    preferences.setLeftExtruderColor(QColor(10, 20, 200));
    InfoPopout popout(scene.get(), state.machineSelection(), &preferences, nullptr);
    auto* combo = popout.findChild<QComboBox*>();
    const QList<brindlex::ColorLabel*> swatches = popout.findChildren<brindlex::ColorLabel*>();
    ASSERT_EQ(swatches.size(), 2);
    // Both swatches have the same type and are told apart by order alone, left before right.
    brindlex::ColorLabel* left = swatches[0];
    brindlex::ColorLabel* right = swatches[1];
    // The count sits in the grid's top left corner.
    auto countText = [&] {
        auto* grid = popout.findChild<QGridLayout*>();
        return text(static_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text());
    };
    auto entries = [&] {
        std::vector<std::string> all;
        for (int i = 0; i < combo->count(); ++i) all.push_back(text(combo->itemText(i)));
        return all;
    };

    EXPECT_EQ(countText(), "Nothing Selected");
    EXPECT_EQ(entries(), std::vector<std::string>{"Nothing Selected"});
    EXPECT_FALSE(combo->isEnabled());
    // The popout itself is never shown, so isVisible() would be false for both swatches in every
    // state. isHidden() tells which of them the popout has hidden.
    EXPECT_TRUE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(left->color(), QColor(10, 20, 200));

    MeshNode* a = addBox({-30, -5, 0}, {-20, 5, 10}, LEFT_TOOLHEAD);
    a->setName(QStringLiteral("bracket"));
    MeshNode* b = addBox({-10, -5, 0}, {0, 5, 10}, LEFT_TOOLHEAD);
    MeshNode* c = addBox({10, -5, 0}, {20, 5, 10}, RIGHT_TOOLHEAD);

    // A single selected object is shown by its name; from two on, the label gives a count.
    scene->selectNodes({a});
    EXPECT_EQ(countText(), "bracket");
    scene->selectNodes({a, b});
    EXPECT_EQ(countText(), "2 Objects Selected");
    EXPECT_TRUE(combo->isEnabled());
    // Both selected objects use the left toolhead, so the list holds just the two real choices
    // with the shared one current.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(text(combo->currentText()), "Left");
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(right->isHidden());

    scene->selectAll();
    EXPECT_EQ(countText(), "3 Objects Selected");
    // Toolheads differ within the selection, so a "Multiple" entry comes first and pushes the real
    // choices down by one. "Right" therefore has index 2 here and would have index 1 without it.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Multiple", "Left", "Right"}));
    EXPECT_EQ(text(combo->currentText()), "Multiple");
    EXPECT_FALSE(left->isHidden());
    EXPECT_FALSE(right->isHidden());

    const int before = undoSteps();
    combo->setCurrentIndex(2);  // "Right"
    // Three objects are changed in a single step, so one undo covers the whole selection.
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(lastUndo(), "set toolhead");
    for (MeshNode* node : {a, b, c}) EXPECT_EQ(node->toolhead(), RIGHT_TOOLHEAD);
    // The objects agree again, so "Multiple" has to leave the list.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(text(combo->currentText()), "Right");
    EXPECT_TRUE(left->isHidden());
    EXPECT_FALSE(right->isHidden());

    preferences.setRightExtruderColor(QColor(200, 30, 30));
    EXPECT_EQ(right->color(), QColor(200, 30, 30));

    scene->selectNone();
    EXPECT_EQ(countText(), "Nothing Selected");
    buttonWithText(popout, QStringLiteral("Select All"))->click();
    EXPECT_EQ(countText(), "3 Objects Selected");
    scene->selectNone();
    EXPECT_EQ(countText(), "Nothing Selected");
    EXPECT_FALSE(combo->isEnabled());
}

TEST_F(PopoutTest, EachAxisRowHasItsPictureAndColouredName) {
    MovePopout move(scene.get(), nullptr);
    TurnPopout turn(scene.get(), nullptr);
    ScalePopout scale(scene.get(), nullptr);
    const char* const styles[] = {"color: rgb(200, 0, 0)", "color: rgb(0, 128, 0)",
                                  "color: rgb(0, 95, 255)"};
    const char* const names[] = {"X:", "Y:", "Z:"};
    // The list's type is spelled out because the three addresses have different pointer types,
    // from which no common one would be deduced.
    for (Popout* popout : std::initializer_list<Popout*>{&move, &turn, &scale}) {
        SCOPED_TRACE(text(popout->metaObject()->className()));
        auto* grid = popout->findChild<QGridLayout*>();
        ASSERT_NE(grid, nullptr);
        for (int row = 0; row < 3; ++row) {
            // In each popout's grid a row stands for one axis, with the picture in column 0 and
            // the name in column 1.
            auto* picture = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            auto* name = qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget());
            ASSERT_TRUE(picture && name);
            EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
            EXPECT_EQ(text(name->text()), names[row]);
            EXPECT_EQ(text(name->styleSheet()), styles[row]);
        }
    }
}

}  // namespace
