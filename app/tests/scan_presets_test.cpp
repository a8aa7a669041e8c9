// The scan presets read from the resources and from folders laid out like
// them, the defaults of the parameter set as the service methods would send
// them, the preset chooser and the "Scan Parameters" dialog.

#include <scan/parameter_set.h>
#include <scan/preset.h>
#include <scan/preset_button.h>
#include <scan/select_preset_dialog.h>
#include <shell/initialize.h>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::parseJson;

class ScanPresetsTest : public ::testing::Test {
protected:
    // The built-in presets come from the resources, which must be registered before a test first
    // asks for them.
    ScanPresetsTest() { initializeResources(); }

    // A preset folder with the three files (an empty text leaves a file out).
    void writePreset(const std::string& name, const std::string& description,
                     const std::string& overrides) {
        if (!description.empty()) folder.write(name + "/description", description);
        if (!overrides.empty()) folder.write(name + "/overrides.json", overrides);
        // The picture is an empty file and so no valid image; the tests that use these folders do
        // not check the picture. It also makes the preset's folder exist when both texts are left
        // out.
        folder.write(name + "/big_example.png", "");
    }

    // Reads the test's own folder anew at each call, apart from the built-in list of allPresets().
    std::vector<Scan::Preset> read() {
        return Scan::Preset::readPresets(QString::fromStdString(folder.path()));
    }

    testsupport::TempDir folder{"scan-presets"};
};

TEST_F(ScanPresetsTest, TheBuiltInPresetsComeInFolderOrderWithTheirTextsThresholdsAndPictures) {
    struct Expected {
        const char* title;
        // The description without its first line. The first line is the title, so the whole text
        // is rebuilt below as title, line feed and this.
        const char* text;
        int threshold;
    };
    const Expected expected[] = {
        {"Light", "Choose this setting for lighter colored objects.", 200},
        {"Medium", "Choose this setting for objects which are neither light nor dark.", 130},
        {"Dark/Difficult to Scan",
         "Choose this setting for objects that are difficult to scan, such as dark, shiny or "
         "fuzzy objects.",
         50},
    };
    const std::vector<Scan::Preset>& presets = Scan::Preset::allPresets();
    // Stops here on a wrong count, since the loop indexes the expected table by the size of the
    // presets.
    ASSERT_EQ(presets.size(), 3u);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(presets[i].title().toStdString(), expected[i].title);
        EXPECT_EQ(presets[i].description().toStdString(),
                  std::string(expected[i].title) + "\n" + expected[i].text);
        EXPECT_EQ(presets[i].intensityThreshold().value(), expected[i].threshold);
        EXPECT_FALSE(presets[i].image().isNull());
    }
}

TEST_F(ScanPresetsTest, FoldersAreReadInNameOrderAndOnesWithoutAnUnderscoreAreSkipped) {
    // The folders are written out of order, so the sorted result cannot come from the order of
    // creation. The threshold 130.9 must come out as 130: the fraction is cut off, where rounding
    // would give 131.
    writePreset("1_Second", "Second\nmore", R"({"intensity_threshold": 130.9})");
    writePreset("0_First", "Only a title", R"({"intensity_threshold": 7})");
    writePreset("NoOrder", "Skipped\n", R"({"intensity_threshold": 1})");
    // Valid JSON, but the threshold is a string. The preset is kept with threshold 0, and the
    // whole text is logged as failed to parse.
    writePreset("2_Third", "Third\n", R"({"intensity_threshold": "high"})");
    // Set up before read(), so that it catches the messages logged during reading.
    testsupport::LogCapture log;

    const std::vector<Scan::Preset> presets = read();

    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].title().toStdString(), "Only a title");
    // Without a line feed the whole text serves as both title and description.
    EXPECT_EQ(presets[0].description().toStdString(), "Only a title");
    EXPECT_EQ(presets[0].intensityThreshold().value(), 7);
    EXPECT_EQ(presets[1].title().toStdString(), "Second");
    EXPECT_EQ(presets[1].description().toStdString(), "Second\nmore");
    EXPECT_EQ(presets[1].intensityThreshold().value(), 130);
    // The line feed that ends the first line is not part of the title.
    EXPECT_EQ(presets[2].title().toStdString(), "Third");
    EXPECT_EQ(presets[2].intensityThreshold().value(), 0);
    EXPECT_TRUE(log.contains("Invalid preset name format"));
    EXPECT_TRUE(log.contains("Failed to parse JSON: {\"intensity_threshold\": \"high\"}"));
}

TEST_F(ScanPresetsTest, UnreadableFilesGiveAnEmptyTitleAndThresholdZero) {
    // Leaves a folder with nothing but the picture. The name has its underscore, so the folder
    // still counts as a preset, with empty texts and threshold 0.
    writePreset("0_Bare", "", "");
    testsupport::LogCapture log;

    const std::vector<Scan::Preset> presets = read();

    ASSERT_EQ(presets.size(), 1u);
    EXPECT_TRUE(presets[0].title().isEmpty());
    EXPECT_TRUE(presets[0].description().isEmpty());
    EXPECT_EQ(presets[0].intensityThreshold().value(), 0);
    EXPECT_TRUE(log.contains("Failed to open file: " + folder.path() + "/0_Bare/description"));
}

TEST_F(ScanPresetsTest, AMissingFolderGivesNoPresetsAndSaysSo) {
    testsupport::LogCapture log;
    // A missing folder is no exception for the caller: the list is empty and the log tells why.
    EXPECT_TRUE(Scan::Preset::readPresets(QString::fromStdString(folder.filePath("none"))).empty());
    EXPECT_TRUE(log.contains("Missing presets resources"));
}

TEST_F(ScanPresetsTest, PresetsAreValuesEqualByTitle) {
    const Scan::Preset light = Scan::Preset::allPresets().at(0);
    Scan::Preset copy = light;
    // Differs from the built-in preset in description, picture and threshold, so equality can rest
    // on the title alone.
    const Scan::Preset sameTitle(QStringLiteral("Light"), QStringLiteral("other"), QPixmap(),
                                 brindlex::IntensityThreshold(1));
    EXPECT_TRUE(copy == sameTitle);
    // Assigning another preset to the copy must leave the one it was copied from unchanged, which
    // the check of light's title shows.
    copy = Scan::Preset::allPresets().at(2);
    EXPECT_EQ(copy.title().toStdString(), "Dark/Difficult to Scan");
    EXPECT_EQ(light.title().toStdString(), "Light");
    EXPECT_FALSE(copy == light);
}

// The defaults as the service gets them, point clouds and meshes not yet
// filled in (null).
TEST(ScanParameterSetTest, TheDefaultsGoOutAsTheServiceMethodsArguments) {
    // Nothing is set here, so every value compared below is a default.
    const Scan::ParameterSet set;
    EXPECT_JSON_EQ(brindlex::methods::scan::params(set.scan), parseJson(R"({
        "machine_name": "", "point_cloud_id": null, "steps_per_rotation": 800,
        "exposure": 0.0, "intensity_threshold": 200, "laserline_peak": 0, "laser": 3,
        "bounding_cylinder_top": 254.0, "bounding_cylinder_bottom": 0.0,
        "bounding_cylinder_radius": 125.0, "archive_images": 0, "archive_point_clouds": 0,
        "archive_path": ""})"));
    Json::Value process = brindlex::methods::point_cloud_process::params(set.process);
    // Sent as a float: compare it as one.
    EXPECT_FLOAT_EQ(process["fixed_cutoff_percent"].asFloat(), 0.02f);
    process["fixed_cutoff_percent"] = 0.0;
    EXPECT_JSON_EQ(process, parseJson(R"({
        "point_cloud_id": null, "grid_size": 0.5, "nearest_neighbors": 20,
        "adaptive_sigma": 2.0, "smoothing_nearest_neighbors": 20, "smoothing_iterations": 0,
        "fixed_cutoff_percent": 0.0, "remove_outliers": 1})"));
    Json::Value fine = brindlex::methods::point_cloud_fine_alignment::params(set.fineAlignment);
    // Both ratios get the same treatment as the cutoff above: checked as floats, then set to 0.0
    // before the comparison.
    EXPECT_FLOAT_EQ(fine["sample_rate"].asFloat(), 0.2f);
    EXPECT_FLOAT_EQ(fine["inlier_ratio"].asFloat(), 0.9f);
    fine["sample_rate"] = 0.0;
    fine["inlier_ratio"] = 0.0;
    EXPECT_JSON_EQ(fine, parseJson(R"({"point_cloud_id": null, "sample_rate": 0.0,
        "max_samples": 100000, "inlier_ratio": 0.0, "max_iterations": 200})"));
    EXPECT_JSON_EQ(brindlex::methods::point_cloud_coarse_alignment::params(set.coarseAlignment),
                   parseJson(R"({"point_cloud_id": null})"));
    EXPECT_JSON_EQ(brindlex::methods::mesh_reconstruct_point_cloud::params(set.reconstruction),
                   parseJson(R"({"mesh_id": null, "point_cloud_id": null,
        "min_octree_depth": 5, "max_octree_depth": 9, "solver_divide": 9, "iso_divide": 9,
        "min_samples": 1.0, "scale": 1.25, "make_manifold": 1})"));
    // The override values have defaults of their own, but the flag is off. The threshold of 200
    // equals the one in the scan arguments above.
    EXPECT_FALSE(set.overridePreset);
    EXPECT_EQ(set.exposureOverride, 0.0f);
    EXPECT_EQ(set.intensityThresholdOverride, 200);
}

// The checked button of each case when the dialog opens, and the preset it
// then gives.
TEST_F(ScanPresetsTest, TheChooserChecksTheCurrentPresetOrElseTheFirst) {
    const std::vector<Scan::Preset>& presets = Scan::Preset::allPresets();
    // Presets are equal by title and no built-in one is called "Unknown", so the dialog must fall
    // back to the first, "Light".
    const Scan::Preset unknown(QStringLiteral("Unknown"), QString(), QPixmap(),
                               brindlex::IntensityThreshold(1));
    // The table points at the presets instead of copying them; the list and the unknown preset
    // outlive the loop.
    const struct {
        const Scan::Preset* current;
        const char* checked;
    } cases[] = {
        {&presets[1], "Medium"}, {&presets[2], "Dark/Difficult to Scan"}, {&unknown, "Light"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current->title().toStdString());
        Scan::SelectPresetDialog dialog(*c.current, nullptr);
        const QList<Scan::PresetButton*> buttons = dialog.findChildren<Scan::PresetButton*>();
        ASSERT_EQ(buttons.size(), 3);
        int checked = 0;
        // Each checked button adds 1, so a sum of 1 rules out both no choice and two at once.
        for (Scan::PresetButton* button : buttons) checked += button->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(dialog.selectedPreset().title().toStdString(), c.checked);
    }
}

TEST_F(ScanPresetsTest, ClickingAPresetAndDoneAcceptsTheDialogWithThatPreset) {
    // Opens on "Light", so a result of "Medium" can only come from the click.
    Scan::SelectPresetDialog dialog(Scan::Preset::allPresets().at(0), nullptr);
    for (Scan::PresetButton* button : dialog.findChildren<Scan::PresetButton*>()) {
        // click() runs the connected slots before it returns, so the dialog need not be shown or
        // run an event loop.
        if (button->preset().title() == QStringLiteral("Medium")) button->click();
    }
    // Stays null if no button carries this text, and the ASSERT then ends the test before the
    // pointer is used.
    QPushButton* done = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("DONE")) done = button;
    }
    ASSERT_NE(done, nullptr);
    done->click();
    // The dialog was not run with exec(), so the outcome is read from result(). The chosen preset
    // must still be available after the dialog was accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedPreset().title().toStdString(), "Medium");
}

}  // namespace
