/*
 * Drives the extruder settings widget through its public methods and through child controls looked
 * up by object name, so those names are part of what the tests rely on. The layout helpers turn
 * the grid into a map from row and column to object name and compare it with maps put together
 * from shared pieces. The remaining tests set a control or call a setter, then read back getters,
 * signals, captions or enabled states. Each test builds its own widget, so nothing carries over
 * from one test to the next, but steps within a test often build on earlier ones.
 */
#include <brindlex-ui/profile/extruder_settings_widget.h>
#include <brindlex-ui/widgets/material_combo_box.h>

#include "test_files.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using brindlex::ExtruderSettingsWidget;
using brindlex::SlicerConfiguration;
using Cells = std::map<std::pair<int, int>, std::string>;

// The object name of the widget in every occupied cell of the grid.
Cells cells(const ExtruderSettingsWidget& w) {
    // The widget's own layout has to be a QGridLayout; for another kind the cast gives null.
    auto* grid = qobject_cast<QGridLayout*>(w.layout());
    Cells found;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // Only the top left cell of an item is recorded, so a widget that spans columns appears
        // once and its spans are dropped. Each grid item must hold a widget, not a spacer or a
        // nested layout, because its object name is read directly.
        found[{row, column}] = grid->itemAt(i)->widget()->objectName().toStdString();
    }
    return found;
}

// These cells stay filled in every mode. Column 2 is free in all the tables here.
const Cells kCommon = {{{1, 0}, "resolutionLabel"}, {{1, 1}, "lowQuality"},
                       {{2, 1}, "mediumQuality"},   {{3, 1}, "highQuality"},
                       {{1, 3}, "raftLabel"},       {{2, 3}, "supportsLabel"}};

// The base map is taken by value, so the shared constants stay unchanged. An entry in the second
// map would replace one in the same cell, but the tables combined below never overlap: common,
// dual and lists give 6 + 5 + 2 = 13 cells.
Cells with(Cells cells, const Cells& more) {
    for (const auto& cell : more) cells[cell.first] = cell.second;
    return cells;
}

const Cells kDual = {{{0, 0}, "leftMaterialLabel"},
                     {{0, 1}, "leftMaterial"},
                     {{0, 3}, "rightMaterialLabel"},
                     {{0, 4}, "rightMaterial"},
                     {{3, 4}, "helpLabel"}};
// Uses the same two cells as the left material in the dual table, so the two tables are
// alternatives and are never combined.
const Cells kSingle = {{{0, 0}, "singleMaterialLabel"}, {{0, 1}, "singleMaterial"}};
const Cells kLists = {{{1, 4}, "raftList"}, {{2, 4}, "supportsList"}};
const Cells kCheckBoxes = {{{1, 4}, "raftCheckBox"}, {{2, 4}, "supportsCheckBox"}};

// Every widget the grid holds is shown, every other one hidden.
void expectOnlyGridShown(const ExtruderSettingsWidget& w, const Cells& expected) {
    std::vector<std::string> inGrid;
    for (const auto& cell : expected) inGrid.push_back(cell.second);
    // These eleven names are the widgets that come and go, the sum of the dual, single, list and
    // check box tables. A new optional widget must be added here too, or its hiding goes
    // unchecked.
    for (const char* name : {"singleMaterialLabel", "singleMaterial", "leftMaterialLabel",
                             "leftMaterial", "rightMaterialLabel", "rightMaterial", "helpLabel",
                             "raftList", "raftCheckBox", "supportsList", "supportsCheckBox"}) {
        auto* widget = w.findChild<QWidget*>(name);
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // step.
        ASSERT_NE(widget, nullptr) << name;
        const bool placed = std::find(inGrid.begin(), inGrid.end(), name) != inGrid.end();
        // The window is never shown, so isVisible() would be false for every child. isHidden()
        // tells whether the child itself was hidden.
        EXPECT_EQ(widget->isHidden(), !placed) << name;
    }
}

// Takes 0, 1 or 2 for low, medium and high, the order of the array; the index is not checked.
QRadioButton* preset(const ExtruderSettingsWidget& w, int type) {
    const char* names[] = {"lowQuality", "mediumQuality", "highQuality"};
    return w.findChild<QRadioButton*>(names[type]);
}

TEST(ExtruderSettings, LayoutSwapsBetweenSingleAndDualAndListsAndCheckBoxes) {
    ExtruderSettingsWidget w;
    struct Step {
        const char* what;
        bool dual, checkBoxes;
        Cells expected;
    };
    // One widget walks through all the steps, so a control left behind by the previous mode would
    // show up in the next comparison. The step "single again" repeats the values already set and
    // must change nothing.
    const Step steps[] = {
        {"new widget", true, false, with(with(kCommon, kDual), kLists)},
        {"single", false, false, with(with(kCommon, kSingle), kLists)},
        {"single with check boxes", false, true, with(with(kCommon, kSingle), kCheckBoxes)},
        {"single again", false, true, with(with(kCommon, kSingle), kCheckBoxes)},
        {"dual with check boxes", true, true, with(with(kCommon, kDual), kCheckBoxes)},
        {"back to the start", true, false, with(with(kCommon, kDual), kLists)},
    };
    bool first = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The first step calls no setter, so it checks the layout the constructor leaves: dual,
        // with lists.
        if (!first) {
            w.setDualExtruder(step.dual);
            w.setUseCheckBoxes(step.checkBoxes);
        }
        first = false;
        EXPECT_EQ(cells(w), step.expected);
        expectOnlyGridShown(w, step.expected);
    }
    auto* grid = qobject_cast<QGridLayout*>(w.layout());
    EXPECT_EQ(grid->contentsMargins(), QMargins());
    for (const char* label :
         {"leftMaterialLabel", "rightMaterialLabel", "raftLabel", "supportsLabel"}) {
        // The comparison is exact, so an alignment that also carried a vertical flag would fail.
        EXPECT_EQ(grid->itemAt(grid->indexOf(w.findChild<QWidget*>(label)))->alignment(),
                  Qt::AlignRight)
            << label;
    }
    // The last step left the widget in dual mode, where the single label is not in the grid and
    // indexOf would give -1. Switching first puts it there.
    w.setDualExtruder(false);
    EXPECT_EQ(
        grid->itemAt(grid->indexOf(w.findChild<QWidget*>("singleMaterialLabel")))->alignment(),
        Qt::AlignRight);
}

TEST(ExtruderSettings, RaftAndSupportsReadTheControlOnShow) {
    ExtruderSettingsWidget w;
    auto* raftList = w.findChild<QComboBox*>("raftList");
    ASSERT_EQ(raftList->count(), 4);
    EXPECT_EQ(raftList->itemText(0), "Off");
    EXPECT_EQ(raftList->itemText(1), "Color-Matched");
    EXPECT_EQ(raftList->itemText(2), "Left Extruder");
    EXPECT_EQ(raftList->itemText(3), "Right Extruder");

    // The index is the list row: 1 is color-matched, 2 the left extruder. Any choice but Off also
    // ticks the check box, so setting 2 leaves raftCheckBox checked though the list is the control
    // on show.
    w.setRaft(2);
    w.setSupports(1);
    EXPECT_EQ(w.raft(), 2);
    EXPECT_TRUE(w.raftOnLeftExtruder());
    EXPECT_FALSE(w.raftColorMatched());
    EXPECT_EQ(w.supports(), 1);
    EXPECT_TRUE(w.supportsColorMatched());
    EXPECT_FALSE(w.supportsOnLeftExtruder());
    EXPECT_TRUE(w.findChild<QCheckBox*>("raftCheckBox")->isChecked());

    // The check box answers in check-box mode; the hidden list still tells
    // its extruder.
    w.setUseCheckBoxes(true);
    // A check box knows only on and off, so the 2 set earlier now reads as 1, while the list still
    // stands at row 2 and names the left extruder.
    EXPECT_EQ(w.raft(), 1);
    EXPECT_TRUE(w.raftOnLeftExtruder());
    w.setSupports(0);
    EXPECT_EQ(w.supports(), 0);
    EXPECT_FALSE(w.findChild<QCheckBox*>("supportsCheckBox")->isChecked());

    w.setRaftEnabled(false);
    // Enabling acts on both the list and the check box, whichever is on show, and raft and
    // supports are switched separately.
    EXPECT_FALSE(raftList->isEnabled());
    EXPECT_FALSE(w.findChild<QCheckBox*>("raftCheckBox")->isEnabled());
    EXPECT_TRUE(w.findChild<QCheckBox*>("supportsCheckBox")->isEnabled());
    w.setSupportsEnabled(false);
    EXPECT_FALSE(w.findChild<QComboBox*>("supportsList")->isEnabled());
}

TEST(ExtruderSettings, EveryChoiceIsReportedAndForgetsTheToolpath) {
    ExtruderSettingsWidget w;
    std::vector<std::string> events;
    const auto record = [&](const std::string& what) {
        // The returned slot runs long after this call has ended, so it keeps its own copy of the
        // text; the events vector outlives it and is held by reference.
        return [&, what] { events.push_back(what); };
    };
    QObject::connect(&w, &ExtruderSettingsWidget::resetIsSliced, record("sliced"));
    QObject::connect(&w, &ExtruderSettingsWidget::leftExtruderMaterialChanged,
                     [&](Vantrell::Material m) { events.push_back("left " + std::to_string(m)); });
    QObject::connect(&w, &ExtruderSettingsWidget::rightExtruderMaterialChanged,
                     [&](Vantrell::Material m) { events.push_back("right " + std::to_string(m)); });
    QObject::connect(
        &w, &ExtruderSettingsWidget::singleExtruderMaterialChanged,
        [&](Vantrell::Material m) { events.push_back("single " + std::to_string(m)); });
    QObject::connect(&w, &ExtruderSettingsWidget::highQualityToggled, [&](bool on) {
        events.push_back(std::string("high ") + (on ? "on" : "off"));
    });
    QObject::connect(&w, &ExtruderSettingsWidget::raftChanged,
                     [&](int i) { events.push_back("raft " + std::to_string(i)); });
    QObject::connect(&w, &ExtruderSettingsWidget::supportsChanged,
                     [&](int i) { events.push_back("supports " + std::to_string(i)); });

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // All rows share one widget and run in order. Qt controls signal only a real change, so each
    // row must move its control to a value it does not already hold. The expected lists also fix
    // the order: the specific signal comes first, then resetIsSliced.
    const Case cases[] = {
        {"left material",
         [&] { w.findChild<QComboBox*>("leftMaterial")->setCurrentIndex(2); },
         {"left 2", "sliced"}},
        {"right material",
         [&] { w.findChild<QComboBox*>("rightMaterial")->setCurrentIndex(1); },
         {"right 1", "sliced"}},
        {"single material",
         [&] { w.findChild<QComboBox*>("singleMaterial")->setCurrentIndex(3); },
         {"single 3", "sliced"}},
        {"high quality", [&] { w.selectHighQuality(); }, {"high on", "sliced"}},
        {"raft list",
         [&] { w.findChild<QComboBox*>("raftList")->setCurrentIndex(3); },
         {"raft 3", "sliced"}},
        {"raft check box",
         [&] { w.findChild<QCheckBox*>("raftCheckBox")->setChecked(true); },
         {"raft 1", "sliced"}},
        {"supports check box off",
         [&] {
             // Unticking a box that is already clear would signal nothing, so it is ticked first
             // and the events of that step are thrown away.
             w.findChild<QCheckBox*>("supportsCheckBox")->setChecked(true);
             events.clear();
             w.findChild<QCheckBox*>("supportsCheckBox")->setChecked(false);
         },
         {"supports 0", "sliced"}},
        {"supports list",
         [&] { w.findChild<QComboBox*>("supportsList")->setCurrentIndex(1); },
         {"supports 1", "sliced"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act();
        EXPECT_EQ(events, c.expected);
    }
}

TEST(ExtruderSettings, EditedPresetIsMarkedUntilAPresetIsChosen) {
    ExtruderSettingsWidget w;
    EXPECT_EQ(preset(w, 0)->text(), "&Low (Faster)");
    EXPECT_EQ(preset(w, 1)->text(), "&Standard");
    EXPECT_EQ(preset(w, 2)->text(), "&High (Slower)");

    w.overridednessChanged(SlicerConfiguration::MEDIUM_QUALITY, true);
    EXPECT_EQ(preset(w, 0)->text(), "&Low (Faster)");
    EXPECT_EQ(preset(w, 1)->text(), "&Standard *");
    EXPECT_EQ(preset(w, 2)->text(), "&High (Slower)");
    w.overridednessChanged(SlicerConfiguration::HIGH_QUALITY, true);
    // A preset outside the three is ignored here, while presetLongName below reports an error for
    // one.
    w.overridednessChanged(static_cast<SlicerConfiguration::Preset>(7), true);
    EXPECT_EQ(preset(w, 2)->text(), "&High (Slower) *");

    // Standard and High have both been reported as edited by now. Choosing one preset takes the
    // star off every caption, not just its own.
    w.selectMediumQuality();
    EXPECT_TRUE(preset(w, 1)->isChecked());
    for (int type = 0; type < 3; ++type) EXPECT_FALSE(preset(w, type)->text().endsWith('*'));

    EXPECT_EQ(ExtruderSettingsWidget::presetLongName(SlicerConfiguration::LOW_QUALITY, true),
              "&Low (Faster) *");
    EXPECT_EQ(test::errorOf([] {
                  ExtruderSettingsWidget::presetLongName(
                      static_cast<SlicerConfiguration::Preset>(3), false);
              }),
              "presetLongName: invalid type");
}

TEST(ExtruderSettings, ClearedQualityLeavesTheGroupExclusive) {
    ExtruderSettingsWidget w;
    w.selectLowQuality();
    // An exclusive Qt button group does not let its checked button be unchecked directly, so
    // exclusivity has to be lifted while the choice is cleared.
    w.clearQuality();
    for (int type = 0; type < 3; ++type) EXPECT_FALSE(preset(w, type)->isChecked());
    // Two clicks in a row show that exclusivity is back: without it, High would stay checked
    // beside Low.
    preset(w, 2)->click();
    preset(w, 0)->click();
    EXPECT_TRUE(preset(w, 0)->isChecked());
    EXPECT_FALSE(preset(w, 2)->isChecked());
}

TEST(ExtruderSettings, MaterialsComeFromTheListsAndFitThePrinter) {
    ExtruderSettingsWidget w;
    w.findChild<QComboBox*>("leftMaterial")->setCurrentIndex(2);
    w.findChild<QComboBox*>("rightMaterial")->setCurrentIndex(3);
    // Index -1 selects no row, which must read as the unknown material.
    w.findChild<QComboBox*>("singleMaterial")->setCurrentIndex(-1);
    EXPECT_EQ(w.leftMaterial(), Vantrell::materialHIPS);
    EXPECT_EQ(w.rightMaterial(), Vantrell::materialPCL);
    EXPECT_EQ(w.singleMaterial(), Vantrell::materialUnknown);

    // The model that prints only PLA and flexible filament offers only them.
    w.sanitizeForBot(brindlex::Printer::CORVELA_2);
    for (const char* name : {"singleMaterial", "leftMaterial", "rightMaterial"}) {
        auto* list = w.findChild<brindlex::MaterialComboBox*>(name);
        EXPECT_EQ(list->material(), Vantrell::materialPLA) << name;
        // The material's enum value serves as the row number, so the rows must keep the order of
        // the enum. An unsupported material stays in the list but cannot be picked.
        EXPECT_FALSE(list->model()->index(Vantrell::materialABS, 0).flags() & Qt::ItemIsEnabled);
    }
}

TEST(ExtruderSettings, ToolTipsSayWhatEachChoiceDoes) {
    ExtruderSettingsWidget w;
    const std::pair<const char*, const char*> tips[] = {
        {"leftMaterial", "Select the material used by the left extruder"},
        {"rightMaterial", "Select the material used by the right extruder"},
        {"singleMaterial", "Select the material you are printing with"},
        {"lowQuality", "Build quickly but with a rougher result"},
        {"mediumQuality", "Sweet spot between speed and surface quality"},
        {"highQuality", "Build a very smooth surface with a longer build time"},
        {"raftList", "Build a thin layer of plastic beneath the model"},
        {"raftCheckBox", "Build a thin layer of plastic beneath the model"},
        {"supportsList", "Build plastic supports to hold up some parts of the model"},
        {"supportsCheckBox", "Build plastic supports to hold up some parts of the model"},
    };
    // The list and the check box for the same setting share one text, so switching modes does not
    // change the tip.
    for (const auto& tip : tips) {
        EXPECT_EQ(w.findChild<QWidget*>(tip.first)->toolTip(), tip.second) << tip.first;
    }
    auto* help = w.findChild<QLabel*>("helpLabel");
    // Only the text around the link is compared, so the address can change without touching this
    // test.
    EXPECT_TRUE(help->text().startsWith(
        "For help with our Advanced Dual Extrusion settings, click <a href=\"https://"));
    EXPECT_TRUE(help->text().endsWith("\">here</a>"));
    // With this set, the label opens the link itself and needs no handler for the click.
    EXPECT_TRUE(help->openExternalLinks());
    EXPECT_TRUE(help->wordWrap());
}

}  // namespace
