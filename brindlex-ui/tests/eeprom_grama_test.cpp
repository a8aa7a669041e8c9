/*
 * Checks that a form built from an EEPROM map shows its entries as rows, that an edit changes just
 * the edited value, and that malformed or very large maps still give a usable form. The usual path
 * is to build a form from JSON, find an editor by its row label, act on the widget and compare the
 * form's current map with an expected one. Modified state is judged against a reference map, which
 * a completed reset replaces. The later tests also go below the form, to the functions that read
 * and copy maps and to editors bound to a map by key path and index.
 */
#include "brindlex-ui/onboard_preferences/eeprom_grama.h"
#include "brindlex-ui/onboard_preferences/eeprom_axis_bitfield.h"
#include "brindlex-ui/onboard_preferences/eeprom_combo_box.h"
#include "brindlex-ui/onboard_preferences/eeprom_float_spin_box.h"
#include "brindlex-ui/onboard_preferences/eeprom_line_edit.h"
#include "brindlex-ui/onboard_preferences/eeprom_map_values.h"
#include "brindlex-ui/onboard_preferences/eeprom_spin_box.h"
#include "brindlex-ui/onboard_preferences/grama_left_container_widget.h"
#include "brindlex-ui/onboard_preferences/json_check_box.h"
#include "brindlex-ui/onboard_preferences/json_line_edit.h"
#include "brindlex-ui/onboard_preferences/json_spin_box.h"
#include "eeprom_form_support.h"

#include <brindlex/eeprom_map.h>

#include <standin/scenario.h>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using brindlex::EepromGrama;
using eeprom_form::editor;
using eeprom_form::field;
using eeprom_form::fieldTexts;
using eeprom_form::rowLabels;
using eeprom_form::valueAt;
using testsupport::parseJson;

// Returns a fresh copy on each call, so a test may change its map without touching the one another
// form was built from.
Json::Value scenarioMap() { return standin::Scenario::defaultEepromMap(); }

// Top-level entries come in key order, while the entries of a section stand below it in reverse
// key order. The rule holds at each depth: inside Acceleration Settings the nested Advance comes
// after Extruder Deprime, and its own K2 stands above K1.
TEST(EepromGrama, ScenarioMapGivesSectionsWithTheirEntriesReversedBelowThem) {
    const EepromGrama form(scenarioMap());
    const std::vector<std::string> expected = {"Acceleration Settings",
                                               "Max Speed Change",
                                               "Max Acceleration Axis",
                                               "Jerk",
                                               "Extruder Deprime",
                                               "Advance",
                                               "K2",
                                               "K1",
                                               "Acceleration Enabled",
                                               "Axis Home Direction",
                                               "Axis Steps Per Mm",
                                               "Buzz Volume",
                                               "Endstop Inversion",
                                               "Filament Lifetime",
                                               "Home Positions",
                                               "Machine Name",
                                               "Preheat Settings",
                                               "Right Temp",
                                               "Preheat Enabled",
                                               "Platform Temp",
                                               "Platform Offset",
                                               "Left Temp",
                                               "Toolhead Offset Settings",
                                               "Z",
                                               "Y",
                                               "X",
                                               "Z Hold Offset"};
    EXPECT_EQ(rowLabels(form), expected);
    EXPECT_FALSE(form.isModified());
    // Tooltips stand under their editors.
    EXPECT_TRUE(fieldTexts(form, "Machine Name").contains("The name the machine reports"));
}

// Each underscore becomes one blank, also at the ends and when doubled, so nothing is trimmed or
// merged. Each word gets a capital first letter and lower case after it, which turns X_MAX into "X
// Max".
TEST(EepromGrama, HumanizedKeys) {
    const struct {
        const char* key;
        const char* label;
    } cases[] = {{"acceleration_settings", "Acceleration Settings"},
                 {"X_MAX", "X Max"},
                 {"x", "X"},
                 {"_lead__twice_", " Lead  Twice "},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(brindlex::humanizeKey(c.key).toStdString(), c.label) << c.key;
    }
}

TEST(EepromGrama, EachTypeCodeGetsItsEditorRangeAndSuffix) {
    const EepromGrama form(scenarioMap());
    // The index picks one spin box in a row with several, so Axis Steps Per Mm with index 4 is the
    // fifth element. The limits follow the width and sign of the stored type, such as 0 to 65535
    // for an unsigned 16-bit value. Jerk keeps the range -128 to 127 but has two decimals, so that
    // 20.75 can be shown.
    const struct {
        const char* label;
        int index;
        double low, high;
        int decimals;
        const char* suffix;
        double shown;
    } spins[] = {
        {"Z Hold Offset", 0, -128, 127, 0, " steps", -3},
        {"Right Temp", 0, 0, 65535, 0, " C", 230},
        {"Platform Offset", 0, -32768, 32767, 0, " C", -12},
        {"K1", 0, 0, 4294967295.0, 0, "", 3000000000.0},
        {"X", 0, -2147483648.0, 2147483647.0, 0, " steps", 13300},
        {"Filament Lifetime", 1, -9223372036854775808.0, 9223372036854775807.0, 0, " steps",
         -9007199254740992.0},
        {"Buzz Volume", 0, -3.4028234663852886e38, 3.4028234663852886e38, 5, "", 0.5},
        {"Axis Steps Per Mm", 4, -1.7976931348623157e308, 1.7976931348623157e308, 5, " steps/mm",
         96.2752},
        {"Jerk", 0, -128, 127, 2, "", 20.75},
        {"Max Speed Change", 3, -128, 127, 2, " mm/s", 15.25},
    };
    for (const auto& s : spins) {
        SCOPED_TRACE(s.label);
        auto* box = editor<brindlex::JsonSpinBox>(form, s.label, s.index);
        // The checks below dereference the box, so a row without that editor has to end the test
        // here.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), s.low);
        EXPECT_EQ(box->maximum(), s.high);
        EXPECT_EQ(box->decimals(), s.decimals);
        EXPECT_EQ(box->suffix().toStdString(), s.suffix);
        EXPECT_EQ(box->value(), s.shown);
    }

    // Element labels: five elements are axes, other counts are indexes.
    const auto elementLabels = [&](const QString& row) {
        // The first descendant widget of the value column holds the element rows. If its layout is
        // not a QFormLayout the cast gives null, the loop is skipped and the empty list fails the
        // comparison instead of crashing.
        QStringList labels;
        auto* inner = qobject_cast<QFormLayout*>(field(form, row)->findChild<QWidget*>()->layout());
        for (int r = 0; inner != nullptr && r < inner->rowCount(); ++r) {
            labels << qobject_cast<QLabel*>(inner->itemAt(r, QFormLayout::LabelRole)->widget())
                          ->text();
        }
        return labels;
    };
    // Five values get axis letters and three get bracketed indexes, so the count decides which
    // kind of label a row has.
    EXPECT_EQ(elementLabels("Max Acceleration Axis"), QStringList({"X:", "Y:", "Z:", "A:", "B:"}));
    EXPECT_EQ(elementLabels("Home Positions"), QStringList({"[0]:", "[1]:", "[2]:"}));

    auto* name = editor<brindlex::JsonLineEdit>(form, "Machine Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Bench");
    EXPECT_EQ(name->maxLength(), 16);

    auto* enabled = editor<brindlex::JsonCheckBox>(form, "Preheat Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->text(), "Enabled");
    EXPECT_TRUE(enabled->isChecked());

    auto* deprime = editor<brindlex::EepromComboBox>(form, "Extruder Deprime");
    ASSERT_NE(deprime, nullptr);
    QStringList items;
    for (int i = 0; i < deprime->count(); ++i) items << deprime->itemText(i);
    EXPECT_EQ(items, QStringList({"1", "2", "4"}));
    EXPECT_EQ(deprime->currentText(), "2");

    auto* homing = editor<brindlex::EepromAxisBitfield>(form, "Axis Home Direction");
    ASSERT_NE(homing, nullptr);
    QStringList checked;
    // The boxes are visited in the order they were created, which gives the expected list its X
    // before Z. The stored value is 5: bit 0 for X and bit 2 for Z.
    for (QCheckBox* box : homing->findChildren<QCheckBox*>()) {
        if (box->isChecked()) checked << box->text();
    }
    EXPECT_EQ(checked, QStringList({"X", "Z"}));
}

// Runs each edit on a form of its own and compares the whole map afterwards, so a write to a wrong
// element, or to a second one, fails as surely as a missing write.
TEST(EepromGrama, EachEditorWritesExactlyItsOwnValue) {
    struct Case {
        const char* label;
        std::function<void(const EepromGrama&)> edit;
        const char* path;
        int index;
        Json::Value written;
    };
    const std::vector<Case> cases = {
        {"check box",
         [](const EepromGrama& f) {
             // The box starts checked, as the stored value is 1, so a single click has to write 0.
             editor<brindlex::JsonCheckBox>(f, "Preheat Enabled")->click();
         },
         "preheat_settings/preheat_enabled", 0, Json::Value(0)},
        {"combo box",
         [](const EepromGrama& f) {
             // Index 2 is the third of the items 1, 2 and 4. The value expected in the map is the
             // item's number 4, not its index.
             editor<brindlex::EepromComboBox>(f, "Extruder Deprime")->setCurrentIndex(2);
         },
         "acceleration_settings/extruder_deprime", 0, Json::Value(4)},
        {"axis bitfield",
         [](const EepromGrama& f) {
             // Box 1 is Y, worth bit 1. Added to the stored 5 for X and Z it gives 7.
             editor<brindlex::EepromAxisBitfield>(f, "Axis Home Direction")
                 ->findChildren<QCheckBox*>()[1]
                 ->click();
         },
         "axis_home_direction", 0, Json::Value(7)},
        {"fixed point",
         [](const EepromGrama& f) { editor<brindlex::JsonSpinBox>(f, "Jerk")->setValue(12.34); },
         "acceleration_settings/jerk", 0, Json::Value(12.34)},
        {"text",
         [](const EepromGrama& f) {
             auto* edit = editor<brindlex::JsonLineEdit>(f, "Machine Name");
             // Selecting the old text first makes the typed keys replace "Bench" instead of adding
             // to it. The dash and the exclamation mark are refused key by key, which leaves
             // "Shelf2 x".
             edit->selectAll();
             // Only letters, digits and blanks get in.
             QTest::keyClicks(edit, "Shelf-2 !x");
         },
         "machine_name", 0, Json::Value("Shelf2 x")},
        {"signed byte",
         [](const EepromGrama& f) {
             // The spin box clamps to its minimum, so the request for -200 reaches the map as
             // -128, the lowest signed byte.
             editor<brindlex::JsonSpinBox>(f, "Z Hold Offset")->setValue(-200);
         },
         "z_hold_offset", 0, Json::Value(-128)},
        {"float",
         [](const EepromGrama& f) {
             editor<brindlex::JsonSpinBox>(f, "Buzz Volume")->setValue(0.25);
         },
         "buzz_volume", 0, Json::Value(0.25)},
        {"64-bit integer",
         [](const EepromGrama& f) {
             // Index 1 is the second element; the first must come through unchanged, which the
             // comparison of the whole map checks.
             editor<brindlex::JsonSpinBox>(f, "Filament Lifetime", 1)->setValue(-5);
         },
         "filament_lifetime", 1, Json::Value(Json::Int64(-5))},
        {"unsigned 32-bit integer",
         [](const EepromGrama& f) {
             // The largest unsigned 32-bit number does not fit a signed 32-bit integer, so the
             // expected value is built as a 64-bit one.
             editor<brindlex::JsonSpinBox>(f, "K1")->setValue(4294967295.0);
         },
         "acceleration_settings/advance/k1", 0, Json::Value(Json::Int64(4294967295LL))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EepromGrama form(scenarioMap());
        // The spy has to be connected before the edit, since it records just what is emitted after
        // its construction.
        QSignalSpy updated(&form, &EepromGrama::updated);
        c.edit(form);
        // At least one signal is asked for, not exactly one, because typed text reaches the editor
        // one key at a time.
        EXPECT_GE(updated.count(), 1);
        // The expected map starts from a new scenario map and differs in one element, so any other
        // change in the form's map shows up as a difference.
        Json::Value expected = scenarioMap();
        valueAt(expected, c.path)[c.index] = c.written;
        // Strict equality: an integer stays an integer, the other values
        // (the 64-bit ones included) are untouched to the last bit.
        EXPECT_EQ(form.currentMap(), expected)
            << testsupport::jsonDifference(form.currentMap(), expected);
        EXPECT_TRUE(form.isModified());
    }
}

// The modified state comes from comparing values, not from a flag set by the first edit: going
// from 0.5 to 0.75 and back to 0.5 ends unmodified.
TEST(EepromGrama, ARestoredValueLeavesTheFormUnmodified) {
    const EepromGrama form(scenarioMap());
    auto* volume = editor<brindlex::JsonSpinBox>(form, "Buzz Volume");
    volume->setValue(0.75);
    EXPECT_TRUE(form.isModified());
    volume->setValue(0.5);
    EXPECT_FALSE(form.isModified());
}

// A list starting with "l" gives a combo box, except when its values are just 0 and 1, in either
// order, which gives a check box. Constraints with another first part leave the plain spin box in
// place.
TEST(EepromGrama, ConstraintsListedOtherThanZeroAndOneGiveAChoiceThatWaitsForTheUser) {
    const EepromGrama form(parseJson(R"({"eeprom_map": {
        "mode": {"offset": 0, "type": "B", "value": [3], "constraints": "l,1,2,4"},
        "switch": {"offset": 1, "type": "B", "value": [1], "constraints": "l,1,0"},
        "loose": {"offset": 2, "type": "B", "value": [1], "constraints": "x,1,2"}}})"));
    auto* mode = editor<brindlex::EepromComboBox>(form, "Mode");
    ASSERT_NE(mode, nullptr);
    // A stored value not on the list shows the first item but stays stored.
    EXPECT_EQ(mode->currentText(), "1");
    EXPECT_FALSE(form.isModified());
    // The combo box stands on index 0 although 3 is stored, so choosing index 2 is a real change
    // and writes the item 4. Before that choice the map still holds the 3.
    mode->setCurrentIndex(2);
    EXPECT_EQ(form.currentMap()["eeprom_map"]["mode"]["value"][0], Json::Value(4));
    EXPECT_NE(editor<brindlex::JsonCheckBox>(form, "Switch"), nullptr);
    // Constraints of another form are ignored.
    EXPECT_NE(editor<brindlex::JsonSpinBox>(form, "Loose"), nullptr);
}

// Gives each entry one kind of fault and expects its message inside that entry's own row. A fault
// must neither stop the rows after it nor escape from the form's constructor.
TEST(EepromGrama, MalformedLeavesShowTheirFaultInTheirRow) {
    testsupport::LogCapture log;
    const EepromGrama form(parseJson(R"({"eeprom_map": {
        "a": {"offset": 0, "type": "Hh", "value": [1, 2]},
        "b": {"offset": 0, "type": "B", "value": [1, 2]},
        "c": {"offset": 0, "type": 5, "value": [1]},
        "d": {"offset": 0, "type": "B", "value": {"x": 1}},
        "e": {"offset": 0, "type": "", "value": []},
        "f": {"offset": 0, "type": "x", "value": [1]},
        "g": {"offset": 0, "type": "B", "value": [1], "floating_point": "True"},
        "h": {"offset": 0, "type": "BB", "value": [1, 2], "axis_expand": "True"},
        "i": {"offset": 0, "type": "B", "value": ["text"]},
        "j": {"offset": 0, "type": "B", "value": [1.5], "axis_expand": "True"},
        "k": {"offset": 0, "type": "B", "value": [1], "constraints": "l,1,x"},
        "l": {"offset": 0, "type": "s", "value": [7]},
        "m": {"offset": 0, "type": "BB", "value": [1, null]},
        "fine": {"offset": 0, "type": "B", "value": [9]}}})"));
    const struct {
        const char* row;
        const char* text;
    } cases[] = {
        {"A", "Heterogeneous types"},
        {"B", "Size mismatch"},
        {"C", "Invalid type of type"},
        {"D", "Invalid type of value"},
        {"E", "Empty array"},
        {"F", "Invalid type: x"},
        {"G", "Bad floating-point type"},
        {"H", "Bad axis bitfield type"},
        {"I", "JsonSpinBox requires numeric input: \"text\""},
        {"J", "EepromAxisBitfield requires a JSON int: 1.5"},
        {"K", "EepromComboBox given non-int item: 1"},
        {"L", "JsonLineEdit requires string input: 7"},
        {"M", "JsonSpinBox given null JSON: null"},
    };
    for (const auto& c : cases) {
        // The message must equal the whole text of one label in the row, since contains() on a
        // string list does not look for parts of strings. On failure the texts found are printed,
        // joined by bars.
        EXPECT_TRUE(fieldTexts(form, c.row).contains(c.text))
            << c.row << ": " << fieldTexts(form, c.row).join(" | ").toStdString();
        // The log has the fault without the element.
        const std::string fault = QString(c.text).section(": ", 0, 0).toStdString();
        // The part before the first ": " is what the log is searched for: "Invalid type: x" is cut
        // to "Invalid type", while a message without a colon stays whole.
        EXPECT_TRUE(log.contains(fault)) << fault;
    }
    // The rest of the form is built as usual.
    EXPECT_EQ(editor<brindlex::JsonSpinBox>(form, "Fine")->value(), 9);
    // The fault belongs to one element: the null in [1, null] gives a message, while the first
    // element of the same row keeps a working editor that shows 1.
    EXPECT_EQ(editor<brindlex::JsonSpinBox>(form, "M")->value(), 1);
}

// A match also keeps the sections above it visible, so that the user sees where the row belongs.
// Its siblings are hidden.
TEST(EepromGrama, FilterFindsRowsByKeyAndTooltip) {
    EepromGrama form(scenarioMap());
    const auto shown = [&] { return eeprom_form::shownRowLabels(form); };
    // No key here contains this word, so K2 can be found just by its tooltip. Both of its
    // enclosing sections, Acceleration Settings and Advance, stay shown.
    form.filterByText("pressure");
    EXPECT_EQ(shown(), std::vector<std::string>({"Acceleration Settings", "Advance", "K2"}));
    // The underscore occurs in the key platform_temp but not in the label "Platform Temp", so the
    // match is made on the raw key. Platform Offset drops out because its key continues
    // differently.
    form.filterByText("platform_t");
    EXPECT_EQ(shown(), std::vector<std::string>({"Preheat Settings", "Platform Temp"}));
    form.filterByText("");
    // An empty filter brings back the full form, the same 27 rows that the first test lists by
    // name.
    EXPECT_EQ(shown().size(), 27u);
}

// Ticking an axis changes only that axis' bit: the bits above the five axes
// stay as the printer gave them.
TEST(EepromGrama, TheAxisBitfieldKeepsTheBitsAboveTheAxes) {
    // 225 is 0xE1: bit 0 for X and the bits 5 to 7 above the five axes. Ticking Y adds 2 and gives
    // 0xE3, and clearing X then takes away 1 and gives 0xE2. Rebuilding the value from the five
    // boxes alone would lose the 0xE0.
    const Json::Value map = parseJson(R"({"eeprom_map": {
        "axes": {"offset": 0, "type": "B", "value": [225], "axis_expand": "True"}}})");
    EepromGrama form(map);
    auto* axes = editor<brindlex::EepromAxisBitfield>(form, "Axes");
    ASSERT_NE(axes, nullptr);
    axes->findChildren<QCheckBox*>()[1]->click();  // Y on
    EXPECT_EQ(form.currentMap()["eeprom_map"]["axes"]["value"][0].asUInt(), 0xE3u);
    axes->findChildren<QCheckBox*>()[0]->click();  // X off
    EXPECT_EQ(form.currentMap()["eeprom_map"]["axes"]["value"][0].asUInt(), 0xE2u);
}

// Loading a value into an editor can change it by rounding, clamping or cutting, and a reset must
// not let that altered value flow back into the map.
TEST(EepromGrama, ResetsTakeNewValuesWithoutWritingWhatTheEditorsShow) {
    // Values the editors cannot show as they are: beyond a double's
    // precision, more decimals than shown, out of range, bits above the axes.
    const Json::Value first = parseJson(R"({"eeprom_map": {
        "big": {"offset": 0, "type": "q", "value": [9007199254740993]},
        "fine": {"offset": 8, "type": "d", "value": [0.1234567891]},
        "wide": {"offset": 16, "type": "B", "value": [300]},
        "axes": {"offset": 17, "type": "B", "value": [255], "axis_expand": "True"},
        "mode": {"offset": 18, "type": "B", "value": [3], "constraints": "l,1,2,4"},
        "flag": {"offset": 19, "type": "B", "value": [7], "constraints": "l,0,1"},
        "name": {"offset": 20, "type": "s", "value": ["A much too long name"]}}})");
    // The second map is a copy, so it has the same members in the same places. A reset needs this,
    // as it throws when the shapes differ.
    Json::Value second = first;
    second["eeprom_map"]["big"]["value"][0] = Json::Int64(-9007199254740995);
    // 0xE1 sets bit 0 and the bits 5 to 7, so X is the one box that should be ticked after the
    // reset.
    second["eeprom_map"]["axes"]["value"][0] = 0xE1;
    second["eeprom_map"]["mode"]["value"][0] = 2;

    EepromGrama form(first);
    QSignalSpy reset(&form, &EepromGrama::mapReset);
    form.resetToMap(second);
    EXPECT_EQ(reset.count(), 1);
    // An editor that wrote back what it shows would fail here: the 300 cannot stand in a box that
    // ends at 255, and the odd number beyond 2 to the power of 53 cannot survive as a double.
    EXPECT_EQ(form.currentMap(), second) << testsupport::jsonDifference(form.currentMap(), second);
    EXPECT_FALSE(form.isModified());
    EXPECT_EQ(editor<brindlex::EepromComboBox>(form, "Mode")->currentText(), "2");
    QStringList checked;
    for (QCheckBox* box :
         editor<brindlex::EepromAxisBitfield>(form, "Axes")->findChildren<QCheckBox*>()) {
        if (box->isChecked()) checked << box->text();
    }
    EXPECT_EQ(checked, QStringList({"X"}));
    // Going back takes the combo box from a listed value, 2, to the unlisted 3. Its display has to
    // change without the shown item being written over the 3.
    form.resetToMap(first);
    EXPECT_EQ(form.currentMap(), first);
}

// Covers two differences that are found at different moments: a wrong member count before anything
// is copied, and a wrong name after some values have already gone across.
TEST(EepromGrama, AMapOfAnotherShapeStopsTheResetAtTheFirstDifference) {
    const Json::Value factory = scenarioMap();
    EepromGrama form(factory);
    testsupport::LogCapture log;

    // One member fewer: nothing is copied.
    Json::Value fewer = factory;
    // This changed value is a probe: had copying begun before the member counts were compared, the
    // 5 could appear in the form's map, which is checked below.
    fewer["eeprom_map"]["z_hold_offset"]["value"][0] = 5;
    fewer["eeprom_map"].removeMember("buzz_volume");
    try {
        form.resetToMap(fewer);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Member size mismatch");
    }
    EXPECT_TRUE(log.contains("Member size mismatch"));
    EXPECT_EQ(form.currentMap(), factory);

    // A renamed member after a changed one: the copy stops at the name, the
    // editors show what was copied, the reference stays the factory map.
    Json::Value renamed = factory;
    // acceleration_settings comes before preheat_settings in key order, so the jerk value has been
    // copied by the time the renamed member is reached.
    valueAt(renamed, "acceleration_settings/jerk")[0] = 30.5;
    Json::Value& preheat = renamed["eeprom_map"]["preheat_settings"]["sub_map"];
    // Adding one member and removing another keeps the count the same, so the size check passes
    // and the difference is found by name.
    preheat["right_temp_2"] = preheat["right_temp"];
    preheat.removeMember("right_temp");
    QSignalSpy reset(&form, &EepromGrama::mapReset);
    EXPECT_THROW(form.resetToMap(renamed), std::runtime_error);
    // The signal is expected once although the reset throws, so that listeners learn about the
    // values that were copied before the stop.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(log.contains("Member name mismatch"));
    EXPECT_EQ(editor<brindlex::JsonSpinBox>(form, "Jerk")->value(), 30.5);
    // The reference is still the factory map with a jerk of 20.75, so the copied 30.5 counts as a
    // change.
    EXPECT_TRUE(form.isModified());
}

// A map of that many top-level entries named setting_<i>, every tenth a
// leaf of type B, the others plain numbers.
Json::Value manyEntries(int count) {
    Json::Value many(Json::objectValue);
    // The new member is null until the first insertion turns it into an object, so a count of 0
    // leaves it null. The reference stays valid because nothing else is added to the outer object.
    Json::Value& entries = many["eeprom_map"];
    const Json::Value leaf = parseJson(R"({"offset": 0, "type": "B", "value": [1]})");
    for (int i = 0; i < count; ++i) {
        // The first entry is a leaf too, as 0 is a multiple of ten. A count of 100000 therefore
        // gives 10000 leaves, from setting_0 to setting_99990.
        entries["setting_" + std::to_string(i)] = i % 10 == 0 ? leaf : Json::Value(i);
    }
    return many;
}

TEST(EepromMapValues, AHundredThousandEntriesAreReadAndCopied) {
    Json::Value many = manyEntries(100000);
    const auto entries = brindlex::eepromTopLevelEntries(many);
    ASSERT_EQ(entries.size(), 100000u);
    int leaves = 0;
    for (const auto& entry : entries) {
        if (brindlex::eepromEntryKind(*entry.second) == brindlex::EepromEntryKind::Leaf) {
            EXPECT_EQ(brindlex::readEepromLeafFormat(*entry.second).type, 'B');
            ++leaves;
        }
    }
    EXPECT_EQ(leaves, 10000);
    Json::Value changed = many;
    // 99990 is a multiple of ten, so this entry is a leaf and has a value list to change. It is
    // the highest-numbered leaf of the map.
    changed["eeprom_map"]["setting_99990"]["value"][0] = 7;
    // Values go from the second argument into the first. The comparison after it shows both that
    // the 7 arrived and that the other entries stayed equal.
    brindlex::copyMapValues(many, changed);
    EXPECT_EQ(many, changed);
}

TEST(EepromGrama, HostileMapsBuildWithoutFault) {
    testsupport::LogCapture log;
    // Sections nested a thousand deep (twice what the client's reader lets
    // through).
    Json::Value deep(Json::objectValue);
    {
        Json::Value* section = &deep["eeprom_map"];
        for (int level = 0; level < 1000; ++level) {
            // Each step creates a section inside the one before, and the pointer moves down to its
            // new sub_map. The leaf added after the loop therefore lies below a thousand sections.
            section = &(*section)["s"]["sub_map"];
        }
        (*section)["leaf"] = parseJson(R"({"offset": 0, "type": "B", "value": [4]})");
    }
    {
        EepromGrama form(deep);
        // The thousand sections and the one leaf at the bottom have a row each.
        EXPECT_EQ(rowLabels(form).size(), 1001u);
        EXPECT_EQ(editor<brindlex::JsonSpinBox>(form, "Leaf")->value(), 4);
        // Resetting to the same map sends the copy down the full depth as well, and must end with
        // nothing modified.
        form.resetToMap(deep);
        EXPECT_FALSE(form.isModified());
    }

    // Members missing or of the wrong type, unknown codes, offsets of any kind,
    // a sub_map that is no object and a member named sub_map without one.
    const Json::Value odd = parseJson(R"({"eeprom_map": {
        "no_type": {"offset": 0, "value": [1]},
        "no_offset": {"type": "B", "value": [1]},
        "odd_offset": {"offset": [-1, "far"], "type": "B", "value": [1]},
        "scalar": 5, "list": [1, 2], "nothing": null,
        "bad_sub_map": {"sub_map": [1, 2]},
        "nested": {"sub_map": {"sub_map": {"offset": 0, "type": "B", "value": [1]},
                               "offset": 1, "eeprom_map": 2}},
        "unknown": {"offset": 0, "type": "Z", "value": [1]}}})");
    {
        // JsonCpp's operator[] on a non-const value inserts a null member for an absent key. A
        // lookup of a missing type or offset on the form's own map would thus make it differ from
        // the input.
        EepromGrama form(odd);
        // The form reads the map and never adds to it.
        EXPECT_EQ(form.currentMap(), odd);
        EXPECT_FALSE(form.isModified());
        EXPECT_TRUE(fieldTexts(form, "Unknown").contains("Invalid type: Z"));
    }
    // A map that is no object, or without its member, gives no rows.
    for (const char* text : {"[]", "7", "{}", R"({"eeprom_map": [1]})"}) {
        const EepromGrama form(parseJson(text));
        EXPECT_TRUE(rowLabels(form).empty()) << text;
    }

    // Ten thousand entries, every tenth a leaf (a hundred thousand take the
    // form some twenty seconds; the map's reading is tested with them on its
    // own).
    const Json::Value many = manyEntries(10000);
    EepromGrama form(many);
    EXPECT_EQ(rowLabels(form).size(), 10000u);
    // Among the numbers 0 to 9999 just one key contains this text. Its entry is a plain number,
    // not a leaf, and still has a row with a field that the filter can show.
    form.filterByText("setting_9999");
    EXPECT_FALSE(field(form, "Setting 9999")->isHidden());
    EXPECT_TRUE(field(form, "Setting 9990")->isHidden());
    // A hidden row keeps its editor and value, because the filter changes what is visible and not
    // what the form holds.
    EXPECT_EQ(editor<brindlex::JsonSpinBox>(form, "Setting 9990")->value(), 1);
}

TEST(EepromMapEditors, SpareEditorsWriteOneElementOfAMap) {
    brindlex::EepromMap map(parseJson(R"({"eeprom_map": {
        "temps": {"offset": 0, "type": "HH", "value": [200, 210]},
        "ratio": {"offset": 4, "type": "f", "value": [0.5]},
        "section": {"sub_map": {"name": {"offset": 8, "type": "s", "value": ["Bench"]}}}}})"));

    // These editors work on a map object directly, without a form. The key names the setting and
    // the index the element, here the 210 of [200, 210].
    brindlex::ui::EepromSpinBox temp(&map, "temps", 1);
    EXPECT_EQ(temp.value(), 210);
    QSignalSpy tempUpdated(&temp, &brindlex::ui::EepromSpinBox::updated);
    temp.setValue(215);
    EXPECT_EQ(*map.getInt("temps"), std::vector<int>({200, 215}));
    EXPECT_EQ(tempUpdated.count(), 1);

    brindlex::ui::EepromFloatSpinBox ratio(&map, "ratio", 0);
    // 0.1 has no exact binary form, and the nearest 32-bit float differs from the nearest double.
    // The expected value is therefore 0.1f widened again, not 0.1.
    ratio.updateEepromMap(0.1);
    // Narrowed to a 32-bit float.
    EXPECT_EQ(map.getEepromMap()["eeprom_map"]["ratio"]["value"][0].asDouble(),
              static_cast<double>(0.1f));

    brindlex::ui::EepromLineEdit name(&map, "section/name", 0);
    EXPECT_TRUE(name.isEnabled());
    EXPECT_EQ(name.text(), "Bench");
    name.selectAll();
    QTest::keyClicks(&name, "Shelf");
    EXPECT_EQ(*map.getString("section/name"), std::vector<std::string>({"Shelf"}));
    // Taking the map away disables the editor and empties its text, so it no longer shows a value
    // that belongs to no map.
    name.setEepromMap(nullptr);
    EXPECT_FALSE(name.isEnabled());
    EXPECT_TRUE(name.text().isEmpty());

    // Each index equals the length of its list, the first one past the end: 2 for the two
    // temperatures, 1 for the single ratio and the single name.
    const struct {
        std::function<void()> write;
        const char* error;
    } pastTheEnd[] = {
        {[&] { brindlex::ui::EepromSpinBox(&map, "temps", 2).updateEepromMap(1); },
         "Invalid EepromSpinBox index"},
        {[&] { brindlex::ui::EepromFloatSpinBox(&map, "ratio", 1).updateEepromMap(1); },
         "Invalid EepromFloatSpinBox index"},
        {[&] { brindlex::ui::EepromLineEdit(&map, "section/name", 1).updateEepromMap("x"); },
         "Invalid EepromLineEdit index"},
    };
    for (const auto& c : pastTheEnd) {
        try {
            c.write();
            ADD_FAILURE() << "no throw: " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // The refused write to index 2 must not have lengthened the list or changed the 200 and 215
    // already in it.
    EXPECT_EQ(*map.getInt("temps"), std::vector<int>({200, 215}));
}

}  // namespace
