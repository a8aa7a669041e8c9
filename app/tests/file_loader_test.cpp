// The loader that reads model files on workers and hands them back on the
// GUI thread: in the order asked, one at a time, and never to a context
// that has gone. The reads are held by the test (held_reads.h) and let go
// in the order each test needs.
#include "held_reads.h"

#include "model/file_loader.h"

#include <app_support/program_home.h>
#include <app_support/test_meshes.h>

#include <zaziv/mesh.h>

#include <testsupport/qt/wait.h>
#include <testsupport/temp_dir.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

using loadtest::HeldReads;
using testsupport::qt::waitUntil;

class FileLoaderTest : public ::testing::Test {
protected:
    FileLoaderTest() { loader->setReadStep(reads.step()); }
    ~FileLoaderTest() override {
        reads.releaseAll();
        loader.reset();
        // No worker of this test outlives it.
        QThreadPool::globalInstance()->waitForDone();
    }

    QString file(const char* name) {
        return QString::fromStdString(
            files.write(name, scenetest::boxStl({-10, -10, 0}, {10, 10, 20})));
    }
    // Runs the event loop until only `held` reads are still on workers: the
    // others have posted their results.
    bool onlyHeldReadsRun(int held) {
        return waitUntil(
            [held] { return QThreadPool::globalInstance()->activeThreadCount() == held; });
    }
    // Loads with a finish step that notes the path in `finished`.
    void load(const QString& path, QObject* context) {
        loader->load(path, context, [this](const LoadedFile& loaded) {
            finished << QFileInfo(loaded.path).fileName();
            EXPECT_TRUE(loaded.found);
            EXPECT_TRUE(loaded.mesh || loaded.thing);
        });
    }

    apptest::ProgramHome home;
    testsupport::TempDir files;
    HeldReads reads;
    std::unique_ptr<FileLoader> loader = std::make_unique<FileLoader>();
    QStringList finished;
};

TEST_F(FileLoaderTest, HandsTheFilesOverInTheOrderAskedWhateverOrderTheyWereReadIn) {
    QObject one, two;
    const QString a = file("a.stl"), b = file("b.stl"), c = file("c.stl");
    QStringList loaded;
    QObject::connect(loader.get(), &FileLoader::fileLoaded, [&](QObject* context, QString path) {
        loaded << QString(context == &one ? "one:" : "two:") + QFileInfo(path).fileName();
    });
    load(a, &one);
    load(b, &two);
    load(c, &one);
    EXPECT_EQ(loader->pendingPaths(), QStringList({a, b, c}));
    EXPECT_EQ(loader->pendingPaths(&one), QStringList({a, c}));
    EXPECT_EQ(loader->pendingPaths(&two), QStringList({b}));

    // The later files are read and back first; they wait for the first.
    reads.release(c);
    reads.release(b);
    ASSERT_TRUE(reads.waitUntilHeld(a));
    ASSERT_TRUE(onlyHeldReadsRun(1));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(loader->pendingPaths(), QStringList({a, b, c}));

    reads.release(a);
    ASSERT_TRUE(waitUntil([&] { return loader->pendingPaths().isEmpty(); }));
    EXPECT_EQ(finished, QStringList({"a.stl", "b.stl", "c.stl"}));
    EXPECT_EQ(loaded, QStringList({"one:a.stl", "two:b.stl", "one:c.stl"}));
}

TEST_F(FileLoaderTest, AFinishStepThatRunsAnEventLoopHoldsTheNextFileBack) {
    const QString a = file("a.stl"), b = file("b.stl");
    QStringList steps;
    loader->load(a, nullptr, [&](const LoadedFile&) {
        steps << "a begins";
        // An event loop in the finish step, as a modal question runs one,
        // until b was read and its result posted back and delivered.
        EXPECT_TRUE(onlyHeldReadsRun(0));
        QCoreApplication::processEvents();
        steps << "a ends";
    });
    loader->load(b, nullptr, [&](const LoadedFile&) { steps << "b"; });
    reads.releaseAll();
    ASSERT_TRUE(waitUntil([&] { return loader->pendingPaths().isEmpty(); }));
    EXPECT_EQ(steps, QStringList({"a begins", "a ends", "b"}));
}

TEST_F(FileLoaderTest, TheLoadsOfAContextThatGoesAreDroppedAndTheirMeshesFreed) {
    auto gone = std::make_unique<QObject>();
    QObject stays;
    const QString a = file("a.stl"), b = file("b.stl"), c = file("c.stl");
    std::shared_ptr<LibZaziv::Mesh> mesh = LibZaziv::Mesh::emptyMesh("held", false);
    const std::weak_ptr<LibZaziv::Mesh> read = mesh;
    reads.giveMesh(a, std::move(mesh));
    int changes = 0;
    QObject::connect(loader.get(), &FileLoader::pendingChanged, [&] { ++changes; });
    load(a, gone.get());
    load(b, &stays);
    load(c, gone.get());
    ASSERT_TRUE(reads.waitUntilHeld(a));

    changes = 0;
    gone.reset();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(loader->pendingPaths(), QStringList({b}));
    reads.releaseAll();
    ASSERT_TRUE(waitUntil([&] { return loader->pendingPaths().isEmpty(); }));
    EXPECT_EQ(finished, QStringList({"b.stl"}));
    // The mesh read for the window that went is freed once its worker ends.
    EXPECT_TRUE(waitUntil([&] { return read.expired(); }));
}

TEST_F(FileLoaderTest, ALoaderThatGoesWhileAFileIsReadDropsTheFile) {
    const QString a = file("a.stl");
    std::shared_ptr<LibZaziv::Mesh> mesh = LibZaziv::Mesh::emptyMesh("held", false);
    const std::weak_ptr<LibZaziv::Mesh> read = mesh;
    reads.giveMesh(a, std::move(mesh));
    QObject context;
    load(a, &context);
    ASSERT_TRUE(reads.waitUntilHeld(a));
    loader.reset();
    reads.releaseAll();
    EXPECT_TRUE(waitUntil([&] { return read.expired(); }));
    ASSERT_TRUE(onlyHeldReadsRun(0));
    // Nothing comes after the worker ended.
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
}

}  // namespace
