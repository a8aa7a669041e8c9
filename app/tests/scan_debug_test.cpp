// The scanner window's debug menu: its entries in their groups, and "Open
// Mesh..." against the service stand-in: the mesh shown and saved in the
// scan library, and a service that refuses the file.

#include "scan_steps_fixture.h"

#include <scan/context.h>
#include <scan/debug/debug_actions.h>
#include <scan/library.h>
#include <scan/side_bar.h>
#include <scan/velmarine_selection.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/scripted_file_dialogs.h>
#include <testsupport/qt/wait.h>

#include <zaziv/mesh.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scansteps::ScanStepsFixture;
using Methods = std::vector<std::string>;

class DebugMenuTest : public ScanStepsFixture {
protected:
    void SetUp() override {
        ScanStepsFixture::SetUp();
        sideBar = std::make_unique<Scan::SideBar>(context());
        actions = std::make_unique<Scan::DebugActions>(context(), *sideBar, &window);
        actions->addToMenu(&menu);
    }
    // The actions were given a reference to the side bar, so they go first. Resetting the side bar
    // before them would leave that reference dangling for their destructor.
    void TearDown() override {
        actions.reset();
        sideBar.reset();
    }

    // The match is on the full text, including the dots of "Open Mesh...". A miss is recorded with
    // the name looked for, so that the log tells which entry was renamed or removed.
    QAction* entry(const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    QWidget window;
    QMenu menu;
    std::unique_ptr<Scan::SideBar> sideBar;
    std::unique_ptr<Scan::DebugActions> actions;
};

TEST_F(DebugMenuTest, TheEntriesComeInFiveGroups) {
    QStringList texts;
    // A separator is written as a dash, so one comparison covers the entries, their order and
    // their grouping. Four dashes make the five groups.
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "—" : action->text());
    EXPECT_EQ(texts, (QStringList{"Load Calibration from Disk",
                                  "Save Calibration to Disk",
                                  "Write (user) calibration to EEPROM",
                                  "Clear user calibration from EEPROM",
                                  "—",
                                  "Open Point Cloud...",
                                  "Open Mesh...",
                                  "—",
                                  "Start Camera",
                                  "Stop Camera",
                                  "—",
                                  "Capture Utility",
                                  "Calibrate Camera (Old style)",
                                  "Calibrate Lasers",
                                  "Interactive Cut",
                                  "Show Scan Complete",
                                  "—",
                                  "Archive Settings",
                                  "Scan Parameters",
                                  "Welcome Dialog",
                                  "Anvora Help Dialog",
                                  "Anvora Help Dialog w/o Checkbox",
                                  "Anvora Crop Warning",
                                  "First Run Dialog"}));
}

TEST_F(DebugMenuTest, OpenMeshShowsTheFileAndSavesItInTheLibrary) {
    const QString source = writeBoxStl("Bracket.stl", 30.0f);
    testsupport::qt::ScriptedFileDialogs dialogs;
    dialogs.choose(source);
    // Created before the trigger so that the signal cannot be missed. It also marks the end of the
    // whole action, as the archive is saved in the library at that point.
    QSignalSpy saved(&context().library(), &Scan::Library::lastScanArchivePathChanged);
    entry("Open Mesh...")->trigger();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return saved.count() == 1; }));
    settle();

    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Load mesh");
    EXPECT_EQ(dialogs.calls()[0].filters, "STL Mesh (*.stl)");
    // The service read a copy in a folder of its own, gone again.
    EXPECT_EQ(scanRequests(), (Methods{"mesh_create", "mesh_load", "mesh_destroy"}));
    // The folder of the copy is chosen at run time, so its path is taken from the recorded
    // request. The file name is kept, while the folder must differ from the source's.
    const QString copy =
        QString::fromStdString(paramsOf("mesh_load").at(0)["input_path"].asString());
    EXPECT_EQ(QFileInfo(copy).fileName(), "Bracket.stl");
    EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(source).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
    // The mesh on the service was only needed for reading the file; the view and the library work
    // from what was loaded.
    EXPECT_TRUE(aliveMeshes().empty());

    ASSERT_TRUE(context().mesh());
    // A box has six faces of two triangles each, which makes 12.
    EXPECT_EQ(context().mesh()->triangles().size(), 12u);
    // The signal carries the archive's path, named after the source: Bracket.stl becomes
    // Bracket.zaziv.
    const QString archive = saved.at(0).at(0).toString();
    EXPECT_EQ(QFileInfo(archive).fileName(), "Bracket.zaziv");
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(context().library().lastScanArchivePath(), archive);
}

TEST_F(DebugMenuTest, AMeshTheServiceRefusesIsReportedAndChangesNothing) {
    const QString source = writeBoxStl("Broken.stl", 30.0f);
    standin->refuse("mesh_load");
    testsupport::qt::ScriptedFileDialogs dialogs;
    dialogs.choose(source);
    testsupport::qt::ModalAnswerer answers;
    // The answer is prepared before the trigger because a modal box would otherwise hold up the
    // test until someone pressed its button.
    answers.pressCaption("&OK");
    entry("Open Mesh...")->trigger();
    ASSERT_TRUE(answers.waitForShown());
    settle();

    EXPECT_EQ(answers.last().title, "Failed to open mesh");
    EXPECT_EQ(answers.last().text, source);
    const QString copy =
        QString::fromStdString(paramsOf("mesh_load").at(0)["input_path"].asString());
    // The temporary folder has to go on the failure path as well, not only after a successful
    // load.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath()));
    EXPECT_FALSE(context().mesh());
    EXPECT_TRUE(aliveMeshes().empty());
    // With nothing saved yet the library has no last archive and throws, so the exception proves
    // that the refused mesh was not stored.
    EXPECT_THROW(context().library().lastScanArchivePath(), std::runtime_error);
}

TEST_F(DebugMenuTest, ClosingTheFileDialogChangesNothing) {
    testsupport::qt::ScriptedFileDialogs dialogs;
    dialogs.cancel();
    entry("Open Mesh...")->trigger();
    settle();
    // Not even mesh_create is sent: the mesh on the service is created only once a file has been
    // chosen.
    EXPECT_EQ(scanRequests(), Methods{});
    EXPECT_FALSE(context().mesh());
}

TEST_F(DebugMenuTest, ClearingTheCalibrationWithoutAScannerOnlyLogs) {
    standin->detachScanner("ttyACM0");
    // The selection learns of the removal with a delay. Triggering the entry earlier could still
    // find the scanner connected and send the request.
    ASSERT_TRUE(testsupport::qt::waitUntil(
        [this] { return !context().velmarineSelection().isConnected(); }));
    // Capturing starts after the disconnection, so messages logged while the scanner went away are
    // not counted. The single message expected below belongs to the menu entry.
    testsupport::LogCapture log;
    entry("Clear user calibration from EEPROM")->trigger();
    settle();
    EXPECT_TRUE(paramsOf("velmarine_invalidate_user_calibration").empty());
    EXPECT_EQ(log.messagesContaining("No Velmarine connected").size(), 1u) << log.text();
}

}  // namespace
