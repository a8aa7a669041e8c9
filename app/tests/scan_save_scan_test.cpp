// Saving the scan shown in the scanner window's 3D view into the scan
// library: free names in the scans folder, the archive holding the mesh,
// the last archive and its signal, and a save without a mesh.

#include "editor_view_fixture.h"

#include <app_support/test_meshes.h>
#include <scan/context.h>
#include <scan/library.h>
#include <util/scan_paths.h>

#include <testsupport/temp_dir.h>

#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class ScanSaveScanTest : public editortest::EditorViewFixture {
protected:
    // Makes the things folder before any test body runs; mkpath also succeeds when the folder is
    // already there.
    ScanSaveScanTest() { QDir().mkpath(home.thingsPath()); }

    std::string scans() const { return scansDirectoryAbsolutePath().toStdString(); }

    testsupport::TempDir folder{"scan-save"};
};

TEST_F(ScanSaveScanTest, TwoSavesOfOneNameGiveTwoArchivesOfTheShownMesh) {
    Scan::Context context("", connection, nullptr, &preferences, &view());
    Scan::Library& library = context.library();
    // The spy is made before the first save, so its entries 0 and 1 belong to the two saves and
    // entry 2 to the clearing further down.
    QSignalSpy changed(&library, &Scan::Library::lastScanArchivePathChanged);
    context.loadMesh(QString::fromStdString(
        folder.write("scan_mesh.stl", scenetest::boxStl({0, 0, 0}, {10, 20, 30}))));

    library.saveScan(context, QStringLiteral("My Scan 3"));
    library.saveScan(context, QStringLiteral("My Scan 3"));

    const std::string first = scans() + "/My Scan 3.zaziv";
    // The first save takes the plain name; the second finds it in use and gets "-1" before the
    // extension, so neither archive overwrites the other.
    const std::string second = scans() + "/My Scan 3-1.zaziv";
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString().toStdString(), first);
    EXPECT_EQ(changed.at(1).at(0).toString().toStdString(), second);
    EXPECT_EQ(library.lastScanArchivePath().toStdString(), second);
    for (const std::string& path : {first, second}) {
        LibZaziv::Zaziv saved;
        saved.read(path);
        ASSERT_EQ(saved.instances().size(), 1u) << path;
        const auto meshes = saved.meshes();
        ASSERT_EQ(meshes.size(), 1u);
        // A box has 6 faces of 2 triangles each, so 12 shows that the whole loaded mesh was
        // stored.
        EXPECT_EQ((*meshes.begin())->triangles().size(), 12u);
    }

    // Clearing emits the signal once more, with an empty path, and from then on the getter throws
    // instead of returning an empty string.
    library.clearLastScanArchivePath();
    EXPECT_THROW(library.lastScanArchivePath(), std::runtime_error);
    ASSERT_EQ(changed.size(), 3);
    EXPECT_TRUE(changed.at(2).at(0).toString().isEmpty());
}

TEST_F(ScanSaveScanTest, WithoutAMeshNothingIsSavedAndTheLastArchiveStays) {
    Scan::Context context("", connection, nullptr, &preferences, &view());
    Scan::Library& library = context.library();
    context.loadMesh(
        QString::fromStdString(folder.write("a.stl", scenetest::boxStl({0, 0, 0}, {1, 1, 1}))));
    // This save gives the library a last archive, so that the failed save below has something it
    // could wrongly replace.
    library.saveScan(context, QStringLiteral("Kept"));
    context.removeMeshNode();
    // Made after the successful save, so the expected count of 0 covers the failing save alone.
    QSignalSpy changed(&library, &Scan::Library::lastScanArchivePathChanged);
    try {
        library.saveScan(context, QStringLiteral("Lost"));
        // Reached only when saveScan returns normally; without it a save that raised no error
        // would pass unnoticed.
        FAIL() << "saved without a mesh";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No mesh available to save");
    }
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(library.lastScanArchivePath().toStdString(), scans() + "/Kept.zaziv");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(scans() + "/Lost.zaziv")));
}

}  // namespace
