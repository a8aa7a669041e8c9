/*
 * Drives an editor state through adding, opening, saving and modifying files, and compares its
 * getters with the signals it sends. The fixture writes each of three signals into one list as
 * text, so a test can check the order across different signals as well as their values. Each test
 * acts on the state and then takes the list, which empties it for the next step. Paste offsets and
 * the file suffix check send nothing to the list and are tested by their return values.
 */
#include <core/preferences.h>
#include <model/editor_state.h>
#include <model/machine_selection.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Numbers go through QString::number, which drops trailing zeros: -142.5f gives "-142.5" and 150
// gives "150". Expected texts must be written the same way.
std::string boxText(const Vantrell::BoundingBox& box) {
    const auto v = [](const QVector3D& p) {
        return "(" + QString::number(p.x()).toStdString() + ", " +
               QString::number(p.y()).toStdString() + ", " + QString::number(p.z()).toStdString() +
               ")";
    };
    return v(box.min()) + " to " + v(box.max());
}

// An editor state on a service connection that never connects: no printer.
class EditorStateTest : public ::testing::Test {
protected:
    // The connections are made after the state is built, so signals from its constructor are not
    // in the list.
    EditorStateTest() {
        const auto record = [this](const std::string& what) { signalsSeen.push_back(what); };
        QObject::connect(&state, &EditorState::documentLocationChanged,
                         [record](QString name) { record("location " + name.toStdString()); });
        QObject::connect(&state, &EditorState::modifyStateChanged,
                         [record](bool modified) { record(modified ? "modified" : "unmodified"); });
        QObject::connect(&state, &EditorState::buildVolumeChanged,
                         [record](Vantrell::BoundingBox box) { record("volume " + boxText(box)); });
    }

    // Swapping with an empty vector hands over the list and clears it in one step, so each
    // expectation covers only the signals since the previous call.
    std::vector<std::string> takeSignals() {
        std::vector<std::string> seen;
        seen.swap(signalsSeen);
        return seen;
    }

    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    // Has to stay above the state, which is given its address: members are built in order of
    // declaration and destroyed in reverse.
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    EditorState state{connection, &preferences, nullptr};
    std::vector<std::string> signalsSeen;
};

TEST_F(EditorStateTest, StartsUntouchedWithTheDefaultBuildVolume) {
    EXPECT_TRUE(state.isUntouched());
    EXPECT_FALSE(state.hasSaveLocation());
    EXPECT_FALSE(state.isModified());
    EXPECT_EQ(state.documentLocation().toStdString(), "");
    EXPECT_EQ(state.documentFormat(), LibZaziv::kFileFormatInvalid);
    EXPECT_EQ(boxText(state.buildVolume()), "(-142.5, -74, 0) to (142.5, 74, 150)");
    ASSERT_NE(state.machineSelection(), nullptr);
    // As a QObject child, the selection is deleted along with the state.
    EXPECT_EQ(state.machineSelection()->parent(), &state);
    EXPECT_EQ(state.machineSelection()->printer(), nullptr);

    // No printer to take a volume from: the box stays.
    state.machineSelected(nullptr);
    EXPECT_EQ(boxText(state.buildVolume()), "(-142.5, -74, 0) to (142.5, 74, 150)");
    EXPECT_TRUE(takeSignals().empty());
}

TEST_F(EditorStateTest, TheFirstAddedFileNamesTheWindowAndLaterOnesModifyIt) {
    state.recordAddedFile("/models/part.stl", LibZaziv::kFileFormatStlBinary);
    // A first file leaves the document unmodified, yet it no longer counts as untouched: the two
    // flags are separate.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"location part.stl", "unmodified"}));
    EXPECT_FALSE(state.isUntouched());
    EXPECT_FALSE(state.hasSaveLocation());
    EXPECT_FALSE(state.isModified());
    EXPECT_EQ(state.documentLocation().toStdString(), "");

    state.recordAddedFile("/models/gear.obj", LibZaziv::kFileFormatObj);
    EXPECT_EQ(takeSignals(), std::vector<std::string>{"modified"});
    EXPECT_TRUE(state.isModified());
    // The newest file comes first.
    EXPECT_EQ(preferences.recentFilesList(), (QStringList{"/models/gear.obj", "/models/part.stl"}));
}

TEST_F(EditorStateTest, AnOpenedThingArchiveIsSavedInPlaceWhateverItsLetterCase) {
    state.recordModified();
    state.recordOpenedFile("/models/Plate.ZAZIV", LibZaziv::kFileFormatZaziv);
    EXPECT_EQ(takeSignals(),
              (std::vector<std::string>{"modified", "location Plate.ZAZIV", "unmodified"}));
    EXPECT_TRUE(state.hasSaveLocation());
    EXPECT_EQ(state.documentLocation().toStdString(), "/models/Plate.ZAZIV");
    EXPECT_EQ(state.documentFormat(), LibZaziv::kFileFormatZaziv);

    // Opening a mesh afterwards drops the save location but keeps the path.
    state.recordOpenedFile("/models/part.stl", LibZaziv::kFileFormatStlAscii);
    // The path alone does not tell that saving in place is possible; hasSaveLocation() has to be
    // asked too.
    EXPECT_FALSE(state.hasSaveLocation());
    EXPECT_EQ(state.documentLocation().toStdString(), "/models/Plate.ZAZIV");
}

TEST_F(EditorStateTest, SavingAsAMeshMakesItTheSaveLocation) {
    state.recordModified(true);
    takeSignals();
    state.recordSave("/out/copy.stl", LibZaziv::kFileFormatStlBinary);
    // Saving reports the flag before the location, the reverse of adding or opening a file.
    EXPECT_EQ(takeSignals(), (std::vector<std::string>{"unmodified", "location copy.stl"}));
    EXPECT_TRUE(state.hasSaveLocation());
    EXPECT_FALSE(state.isModified());
    // Untouched again although the document now has a location, so the flag does not mean that no
    // file is set.
    EXPECT_TRUE(state.isUntouched());
    EXPECT_EQ(state.documentLocation().toStdString(), "/out/copy.stl");
    EXPECT_EQ(state.documentFormat(), LibZaziv::kFileFormatStlBinary);
    EXPECT_EQ(preferences.recentFilesList(), QStringList{"/out/copy.stl"});

    // The state is already unmodified here, and the signal still comes: repeats are not filtered,
    // unlike those of the build volume.
    state.recordModified(false);
    EXPECT_EQ(takeSignals(), std::vector<std::string>{"unmodified"});
}

TEST_F(EditorStateTest, PasteOffsetsStepOnFromEachReset) {
    const auto next = [this] {
        const QVector3D p = state.nextPasteOffset();
        return QString("%1,%2,%3").arg(p.x()).arg(p.y()).arg(p.z()).toStdString();
    };
    EXPECT_EQ(next(), "0,0,0");
    EXPECT_EQ(next(), "12,6,0");
    EXPECT_EQ(next(), "24,12,0");
    // A reset sets both the next offset and the step: 20, then 20 + 20 = 40, then 60. A new state
    // instead starts at zero with a step of (12, 6, 0).
    state.resetPasteOffset(QVector3D(20, 0, 0));
    EXPECT_EQ(next(), "20,0,0");
    EXPECT_EQ(next(), "40,0,0");
    EXPECT_EQ(next(), "60,0,0");
}

TEST_F(EditorStateTest, OnlyADifferentBuildVolumeIsAnnounced) {
    // Equal to the default box in a separate object, so the comparison has to be by value.
    state.setBuildVolume(
        Vantrell::BoundingBox(QVector3D(-142.5f, -74, 0), QVector3D(142.5f, 74, 150)));
    EXPECT_TRUE(takeSignals().empty());
    state.setBuildVolume(Vantrell::BoundingBox(QVector3D(-50, -50, 0), QVector3D(50, 50, 100)));
    EXPECT_EQ(takeSignals(), std::vector<std::string>{"volume (-50, -50, 0) to (50, 50, 100)"});
}

TEST(IsZazivFile, LooksAtTheSuffixInAnyLetterCase) {
    EXPECT_TRUE(isZazivFile(QFileInfo("/a/b.zaziv")));
    EXPECT_TRUE(isZazivFile(QFileInfo("B.ZaZiV")));
    // Only the part after the last dot counts, here "stl". The name below has no dot and so no
    // suffix.
    EXPECT_FALSE(isZazivFile(QFileInfo("b.zaziv.stl")));
    EXPECT_FALSE(isZazivFile(QFileInfo("zaziv")));
}

}  // namespace
