/*
 * Drives the quality preset widget through its public setters and its named child controls, then
 * compares what the controls show and what the widget reports with literal numbers. Every test
 * starts from a new QualityWidget, which listens to overridednessChanged from its constructor on,
 * so last() gives the newest report once a setter has returned. shown() takes a snapshot of nine
 * controls and expectShown() compares it field by field. The windows are never shown, so
 * visibility is tested with isHidden(), which tells an explicitly hidden control from one whose
 * window is merely not open.
 */
#include <brindlex-ui/profile/built_in_profile_widget.h>

#include <testsupport/log_capture.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using brindlex::BuiltInProfileWidget;
using brindlex::SlicerConfiguration;
using Preset = SlicerConfiguration::Preset;

const Vantrell::Material ABS = Vantrell::materialABS, PLA = Vantrell::materialPLA,
                         HIPS = Vantrell::materialHIPS, PCL = Vantrell::materialPCL;
// Indexed by the material's enum value in the loops below, so the order must follow the
// enumerators. The texts only go into trace messages; a wrong order would mislabel a failure, not
// cause one.
const char* const kMaterialNames[] = {"ABS", "PLA", "dissolvable", "flexible"};

// A widget with its controls and the reports it made.
class QualityWidget {
public:
    QualityWidget() {
        // Connected without a context object, so the lambda runs directly inside the emit. What
        // the widget emits in its own constructor comes too early to be recorded.
        QObject::connect(&widget, &BuiltInProfileWidget::overridednessChanged,
                         [this](Preset preset, bool overridden) {
                             // Kept as an int so that a report compares with plain pairs such as
                             // {1, false} and prints readably on failure.
                             reports.emplace_back(static_cast<int>(preset), overridden);
                         });
    }
    template <typename T = QSpinBox>
    T* get(const char* name) const {
        // findChild searches all descendants by type and object name, so the object names are part
        // of what the tests rely on. ASSERT needs a function returning void, hence EXPECT here.
        T* child = widget.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QSpinBox* spin(const char* name) const { return get<QSpinBox>(name); }
    QCheckBox* heat() const { return get<QCheckBox>("heatPlatform"); }
    QDoubleSpinBox* layerHeight() const { return get<QDoubleSpinBox>("layerHeight"); }
    // The last report: {preset, overridden}, or {-1, false} without one.
    std::pair<int, bool> last() const {
        // No preset is -1, so a comparison with an expected report fails when nothing was reported
        // since the last clear().
        return reports.empty() ? std::make_pair(-1, false) : reports.back();
    }

    BuiltInProfileWidget widget;
    std::vector<std::pair<int, bool>> reports;
};

// Filled by position from brace lists in the tests, so the field order matters: right comes before
// left. The values are in control units, where an infill of 10 means 10 percent.
struct Shown {
    int infill, shells;
    double layerHeight;
    int right, left, plate, extruding, traveling;
    bool heat;
};

Shown shown(const QualityWidget& w) {
    return {w.spin("infill")->value(),
            w.spin("shells")->value(),
            w.layerHeight()->value(),
            w.spin("rightTemperature")->value(),
            w.spin("leftTemperature")->value(),
            w.spin("platformTemperature")->value(),
            w.spin("extrudingSpeed")->value(),
            w.spin("travelingSpeed")->value(),
            w.heat()->isChecked()};
}

void expectShown(const QualityWidget& w, const Shown& e) {
    const Shown s = shown(w);
    EXPECT_EQ(s.infill, e.infill);
    EXPECT_EQ(s.shells, e.shells);
    // Exact comparison works because QDoubleSpinBox rounds its value to two decimals, which gives
    // the same double as a literal such as 0.2.
    EXPECT_EQ(s.layerHeight, e.layerHeight);
    EXPECT_EQ(s.right, e.right);
    EXPECT_EQ(s.left, e.left);
    EXPECT_EQ(s.plate, e.plate);
    EXPECT_EQ(s.extruding, e.extruding);
    EXPECT_EQ(s.traveling, e.traveling);
    EXPECT_EQ(s.heat, e.heat);
}

TEST(QualityPresetWidget, StartsOnStandardWithThePlateControlsHidden) {
    QualityWidget w;
    EXPECT_EQ(w.widget.currentPreset(), SlicerConfiguration::MEDIUM_QUALITY);
    expectShown(w, {10, 2, 0.2, 230, 230, 110, 90, 150, false});
    EXPECT_TRUE(w.heat()->isHidden());
    EXPECT_FALSE(w.heat()->isEnabled());
    EXPECT_TRUE(w.spin("platformTemperature")->isHidden());
    EXPECT_TRUE(w.get<QLabel>("platformTemperatureLabel")->isHidden());
    EXPECT_EQ(w.heat()->text(), "Heat the Build Plate");

    auto* tabs = w.get<QTabWidget>("tabs");
    ASSERT_EQ(tabs->count(), 3);
    // The ampersand marks the Alt shortcut. Speed uses its second letter, so the three tabs answer
    // to Q, T and P.
    EXPECT_EQ(tabs->tabText(0), "&Quality");
    EXPECT_EQ(tabs->tabText(1), "&Temperature");
    EXPECT_EQ(tabs->tabText(2), "S&peed");
    EXPECT_FALSE(tabs->usesScrollButtons());

    struct Range {
        const char* name;
        int minimum, maximum;
        QString suffix;
    };
    // The suffix starts with a space, so a value reads as a number, a gap and then the unit.
    const QString degrees = QString::fromUtf8(" \u00b0C");
    for (const Range& r :
         {Range{"infill", 0, 100, "%"}, Range{"shells", 1, 100, ""},
          Range{"leftTemperature", 0, 280, degrees}, Range{"rightTemperature", 0, 280, degrees},
          Range{"platformTemperature", 0, 200, degrees}, Range{"extrudingSpeed", 10, 200, " mm/s"},
          Range{"travelingSpeed", 10, 200, " mm/s"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(w.spin(r.name)->minimum(), r.minimum);
        EXPECT_EQ(w.spin(r.name)->maximum(), r.maximum);
        EXPECT_EQ(w.spin(r.name)->suffix(), r.suffix);
    }
    EXPECT_EQ(w.layerHeight()->minimum(), 0.01);
    EXPECT_EQ(w.layerHeight()->maximum(), 0.4);
    EXPECT_EQ(w.layerHeight()->singleStep(), 0.05);
    EXPECT_EQ(w.layerHeight()->decimals(), 2);
    EXPECT_EQ(w.layerHeight()->suffix(), " mm");

    EXPECT_EQ(w.get<QPushButton>("useDefaults")->text(), "Use &Defaults");
    EXPECT_EQ(w.get<QPushButton>("createProfile")->toolTip(), "Create a new custom slicer profile");
    EXPECT_EQ(w.spin("rightTemperature")->toolTip(),
              "Temperature of the right extruder in degrees celcius");
}

// Every preset, freshly applied for every pair of materials, reports no
// overrides: the plate is heated when either extruder holds ABS or
// dissolvable filament, at 110 degrees.
TEST(QualityPresetWidget, FreshPresetHasNoOverridesForAnyMaterialPair) {
    struct PresetValues {
        int infill;
        double layerHeight;
    };
    // Indexed by preset number, where 1 is medium and 2 is high. Only these two values differ
    // between presets; the rest depends on the materials.
    const PresetValues presets[] = {{10, 0.3}, {10, 0.2}, {15, 0.1}};
    for (bool heatedPlate : {true, false}) {
        for (int preset = 0; preset <= 2; ++preset) {
            for (int right = 0; right <= 3; ++right) {
                for (int left = 0; left <= 3; ++left) {
                    SCOPED_TRACE(std::string("preset ") + std::to_string(preset) + ", right " +
                                 kMaterialNames[right] + ", left " + kMaterialNames[left] +
                                 (heatedPlate ? ", heated plate" : ", no heated plate"));
                    // A new widget for each of the 2 * 3 * 4 * 4 = 96 combinations keeps edits and
                    // limits from leaking into the next one.
                    QualityWidget w;
                    w.widget.setHasHeatedPlatform(heatedPlate);
                    w.widget.setDualExtruder(true);
                    w.widget.setRightMaterial(static_cast<Vantrell::Material>(right), true);
                    w.widget.setLeftMaterial(static_cast<Vantrell::Material>(left), true);
                    // Drops the reports from the setters above, so the check below needs a new
                    // one. Applying preset 1 must therefore report even though it is already
                    // current.
                    w.reports.clear();
                    w.widget.setSlicerConfiguration(static_cast<Preset>(preset));
                    EXPECT_EQ(w.last(), std::make_pair(preset, false));

                    // The right extruder alone decides the flexible values for infill, shells and
                    // extruding speed; flexible filament on the left changes only the left
                    // temperature. With preset 2, PCL right and HIPS left, the widget shows infill
                    // 10 instead of 15, 3 shells, layer height 0.1, 100 and 250 degrees, speed 45
                    // and heat on.
                    const bool flexible = right == PCL;
                    const int rightTemperature = flexible ? 100 : right == HIPS ? 250 : 230;
                    const int leftTemperature = left == PCL ? 100 : left == HIPS ? 250 : 230;
                    // heatedPlate plays no part here: the check box follows the materials even
                    // while the printer has no heated plate.
                    const bool heat = right == ABS || right == HIPS || left == ABS || left == HIPS;
                    expectShown(w, {flexible ? 10 : presets[preset].infill, flexible ? 3 : 2,
                                    presets[preset].layerHeight, rightTemperature, leftTemperature,
                                    110, flexible ? 45 : 90, 150, heat});
                    EXPECT_EQ(w.widget.slicerConfiguration().heatPlatform(), heat);

                    // Asking again, or going back to the defaults, agrees.
                    w.widget.emitOverridednessChanged();
                    EXPECT_EQ(w.last(), std::make_pair(preset, false));
                    w.widget.resetToDefaults();
                    EXPECT_EQ(w.last(), std::make_pair(preset, false));
                }
            }
        }
    }
}

TEST(QualityPresetWidget, AnyEditIsAnOverrideUntilItIsUndone) {
    struct Edit {
        const char* what;
        // Takes the widget as an argument because the table is built before the widgets, one of
        // which is made per entry.
        std::function<void(QualityWidget&, bool)> apply;  // true: edit, false: undo
    };
    // The returned lambda outlives this call, so it captures by copy. The copied name pointer
    // stays valid because it points to a string literal.
    const auto spinEdit = [](const char* name, int edited, int original) {
        return
            [=](QualityWidget& w, bool edit) { w.spin(name)->setValue(edit ? edited : original); };
    };
    // Each edit is a small step away from the medium defaults, some up and some down. Undoing just
    // sets the old value again, so the widget has to compare with the defaults rather than
    // remember that a control was touched: infill 11 reports {1, true}, back at 10 it reports {1,
    // false}.
    const Edit edits[] = {
        {"infill", spinEdit("infill", 11, 10)},
        {"shells", spinEdit("shells", 3, 2)},
        {"right temperature", spinEdit("rightTemperature", 231, 230)},
        {"left temperature", spinEdit("leftTemperature", 229, 230)},
        {"plate temperature", spinEdit("platformTemperature", 100, 110)},
        {"extruding speed", spinEdit("extrudingSpeed", 91, 90)},
        {"traveling speed", spinEdit("travelingSpeed", 140, 150)},
        {"layer height",
         [](QualityWidget& w, bool edit) { w.layerHeight()->setValue(edit ? 0.25 : 0.2); }},
        {"heat", [](QualityWidget& w, bool edit) { w.heat()->setChecked(edit); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        QualityWidget w;
        w.widget.setHasHeatedPlatform(true);
        w.widget.setSlicerConfiguration(SlicerConfiguration::MEDIUM_QUALITY);
        // Stops here if the start is not free of overrides, as the reports below would then prove
        // nothing.
        ASSERT_EQ(w.last(), std::make_pair(1, false));
        e.apply(w, true);
        EXPECT_EQ(w.last(), std::make_pair(1, true));
        e.apply(w, false);
        EXPECT_EQ(w.last(), std::make_pair(1, false));
        // The undo left the control at its default, so it is edited again to give the button
        // something to reset.
        e.apply(w, true);
        w.get<QPushButton>("useDefaults")->click();
        EXPECT_EQ(w.last(), std::make_pair(1, false));
    }
}

TEST(QualityPresetWidget, FlexibleFilamentHasItsOwnDefaultsAndACoolerLimit) {
    QualityWidget w;
    w.widget.setRightMaterial(PCL, true);
    w.widget.setLeftMaterial(PLA, true);
    expectShown(w, {10, 3, 0.2, 100, 230, 110, 45, 150, false});
    EXPECT_EQ(w.last(), std::make_pair(1, false));
    EXPECT_EQ(w.spin("rightTemperature")->maximum(), 250);
    // QSpinBox clamps instead of refusing: 270 becomes the maximum of 250.
    w.spin("rightTemperature")->setValue(270);
    EXPECT_EQ(w.spin("rightTemperature")->value(), 250);
    const SlicerConfiguration config = w.widget.slicerConfiguration();
    // The control holds whole percent and the configuration a fraction, so 10 becomes 0.1.
    EXPECT_EQ(config.infill(), 0.1);
    EXPECT_EQ(config.shells(), 3u);
    EXPECT_EQ(config.printSpeed(), 45u);

    // Without range adjustment the limit stays as it was.
    w.widget.setRightMaterial(ABS, false);
    EXPECT_EQ(w.spin("rightTemperature")->maximum(), 250);
    w.widget.setRightMaterial(ABS, true);
    EXPECT_EQ(w.spin("rightTemperature")->maximum(), 280);
    w.widget.setLeftMaterial(PCL, true);
    // Each extruder has its own limit, which follows its own material.
    EXPECT_EQ(w.spin("leftTemperature")->maximum(), 250);
}

TEST(QualityPresetWidget, ChangingAMaterialDropsTheEdits) {
    QualityWidget w;
    w.widget.setSlicerConfiguration(SlicerConfiguration::HIGH_QUALITY);
    EXPECT_EQ(w.spin("infill")->value(), 15);
    EXPECT_EQ(w.widget.slicerConfiguration().infill(), 0.15);
    w.spin("infill")->setValue(40);
    w.spin("shells")->setValue(7);
    w.layerHeight()->setValue(0.35);
    w.spin("rightTemperature")->setValue(210);
    w.spin("leftTemperature")->setValue(215);
    w.spin("extrudingSpeed")->setValue(60);
    w.spin("travelingSpeed")->setValue(100);
    // Edits set the flag but leave the preset number at 2.
    EXPECT_EQ(w.last(), std::make_pair(2, true));

    w.widget.setRightMaterial(HIPS, true);
    // Only the right material changed, yet every control returns to a default: the left
    // temperature goes from 215 back to 230. The preset stays high, hence infill 15 and layer
    // height 0.1, while 250 degrees and the heated plate come from the new material.
    expectShown(w, {15, 2, 0.1, 250, 230, 110, 90, 150, true});
    EXPECT_EQ(w.last(), std::make_pair(2, false));
}

TEST(QualityPresetWidget, SavedValuesLoadAsOverrides) {
    QualityWidget w;
    SlicerConfiguration saved;
    saved.setInfill(0.25);
    saved.setShells(4);
    saved.setLayerHeight(0.15);
    saved.setPrintSpeed(120);
    saved.setTravelSpeed(180);
    saved.setExtruderTemperature(220);
    saved.setLeftExtruderTemperature(225);
    // Differs from the default of 110 on purpose, so the check below can tell which of the two was
    // used.
    saved.setPlatformTemperature(90);
    w.widget.setConfiguration(saved);
    // The plate temperature never comes from a saved configuration.
    expectShown(w, {25, 4, 0.15, 220, 225, 110, 120, 180, false});
    // Loading keeps the current preset, medium, and the loaded values count as edits to it.
    EXPECT_EQ(w.last(), std::make_pair(1, true));

    const SlicerConfiguration edited = w.widget.slicerConfiguration();
    EXPECT_EQ(edited.infill(), 0.25);
    EXPECT_EQ(edited.shells(), 4u);
    EXPECT_EQ(edited.layerHeight(), 0.15);
    EXPECT_EQ(edited.extruderTemperature(), 220u);
    EXPECT_EQ(edited.leftExtruderTemperature(), 225u);
    EXPECT_EQ(edited.platformTemperature(), 110u);
    EXPECT_EQ(edited.printSpeed(), 120u);
    EXPECT_EQ(edited.travelSpeed(), 180u);
    // Everything else keeps the preset's values.
    EXPECT_FALSE(edited.supports());
    EXPECT_TRUE(edited.raft());
}

TEST(QualityPresetWidget, HeatedPlateControlsFollowThePrinterAndTheCheckBox) {
    QualityWidget w;
    // Set before the printer gains a heated plate: the check box is already ticked when the
    // controls appear.
    w.widget.setLeftMaterial(ABS, true);
    w.widget.setHasHeatedPlatform(true);
    EXPECT_FALSE(w.heat()->isHidden());
    EXPECT_TRUE(w.heat()->isEnabled());
    EXPECT_TRUE(w.heat()->isChecked());
    EXPECT_TRUE(w.spin("platformTemperature")->isEnabled());

    w.heat()->setChecked(false);
    EXPECT_FALSE(w.spin("platformTemperature")->isEnabled());
    EXPECT_FALSE(w.get<QLabel>("platformTemperatureLabel")->isEnabled());
    // Turning the heat off departs from the default for ABS, so it counts as an override.
    EXPECT_EQ(w.last(), std::make_pair(1, true));

    // Staying available changes neither visibility nor the check box.
    w.widget.setHasHeatedPlatform(true);
    // A repeated true must not restore the material's default, which would tick the box again.
    EXPECT_FALSE(w.heat()->isChecked());
    w.widget.setHasHeatedPlatform(false);
    EXPECT_TRUE(w.heat()->isHidden());
    EXPECT_TRUE(w.spin("platformTemperature")->isHidden());
    EXPECT_FALSE(w.heat()->isEnabled());
}

TEST(QualityPresetWidget, SingleExtruderShowsOneTemperature) {
    QualityWidget w;
    w.widget.setDualExtruder(false);
    EXPECT_TRUE(w.spin("leftTemperature")->isHidden());
    EXPECT_TRUE(w.get<QLabel>("leftTemperatureLabel")->isHidden());
    // With one extruder the right-hand controls stand for it, so their label drops the side.
    EXPECT_EQ(w.get<QLabel>("rightTemperatureLabel")->text(), "Extruder:");
    w.widget.setDualExtruder(true);
    EXPECT_FALSE(w.spin("leftTemperature")->isHidden());
    EXPECT_EQ(w.get<QLabel>("rightTemperatureLabel")->text(), "Right Extruder:");
}

TEST(QualityPresetWidget, BadPresetsAndUnknownMaterialsAreOnlyLogged) {
    // Created before the widget so that it is already capturing during construction; the clear()
    // below drops whatever was logged by then.
    testsupport::LogCapture log;
    QualityWidget w;
    log.clear();
    w.reports.clear();
    // One past the last preset, 2. The call must leave the current preset alone and report
    // nothing.
    w.widget.setSlicerConfiguration(static_cast<Preset>(3));
    EXPECT_EQ(w.widget.currentPreset(), SlicerConfiguration::MEDIUM_QUALITY);
    EXPECT_TRUE(w.reports.empty());
    EXPECT_NE(log.text().find("Invalid slicer configuration type"), std::string::npos);

    log.clear();
    w.widget.setRightMaterial(Vantrell::materialUnknown, true);
    EXPECT_NE(log.text().find("Unknown material"), std::string::npos);
    // These are the starting values, so the unknown material changed nothing on display.
    expectShown(w, {10, 2, 0.2, 230, 230, 110, 90, 150, false});

    bool clicked = false;
    QObject::connect(&w.widget, &BuiltInProfileWidget::createProfileClicked,
                     [&] { clicked = true; });
    w.get<QPushButton>("createProfile")->click();
    EXPECT_TRUE(clicked);
}

}  // namespace
