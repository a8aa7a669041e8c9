/*
 * Checks how TemporaryDir creates folders and what it leaves behind, by looking at the disk.
 * Folders come in two kinds: managed ones stay on a static list until cleanManagedDirectories is
 * called, while a TemporaryDir object removes its folder in its destructor. The tests use inner
 * blocks to run that destructor at a known point, and copy the path out first to look at it
 * afterwards.
 */
#include "brindlex-ui/core/temporary_dir.h"

#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Points the system temporary folder at a folder of the test's own, so that
// the test sees exactly what TemporaryDir leaves behind.
class TemporaryDirTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.isValid());
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(base.path()));
        // Confirms that Qt has taken up the new TMPDIR; otherwise the tests would create and count
        // folders in the real one.
        ASSERT_EQ(QDir::temp().absolutePath(), QDir(base.path()).absolutePath());
    }
    void TearDown() override {
        // The list of managed folders outlives a test, so it is emptied here and the next test
        // starts without entries.
        TemporaryDir::cleanManagedDirectories();
        qputenv("TMPDIR", oldTmp);
    }
    // Hidden and System are included so that dot files and broken links count as leftovers too.
    QStringList leftOver() const {
        return QDir(base.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir base;
    QByteArray oldTmp;
};

TEST_F(TemporaryDirTest, ManagedFoldersAreNewPrivateAndNamedWithBracedUuid) {
    const QDir first = TemporaryDir::managedDir();
    const QDir second = TemporaryDir::managedDir();
    EXPECT_NE(first.absolutePath(), second.absolutePath());

    const QRegularExpression pattern(
        "^brindlex-ui-\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    for (const QDir& dir : {first, second}) {
        EXPECT_TRUE(dir.exists());
        EXPECT_TRUE(dir.isAbsolute());
        EXPECT_EQ(QFileInfo(dir.absolutePath()).absolutePath(), QDir(base.path()).absolutePath());
        EXPECT_TRUE(pattern.match(dir.dirName()).hasMatch()) << dir.dirName().toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.absolutePath()).constData(), &info), 0);
        // The mask drops the file type bits; 0700 gives access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(TemporaryDirTest, CleaningRemovesEveryManagedFolderAndStartsAFreshList) {
    const QDir first = TemporaryDir::managedDir();
    test::writeFile(first.filePath("model.zaziv"));
    test::writeFile(first.filePath("nested/deeper/part.stl"));
    TemporaryDir::managedDir();
    // Two folders at the top level; the files written above lie inside the first and do not count.
    ASSERT_EQ(leftOver().size(), 2);

    TemporaryDir::cleanManagedDirectories();
    EXPECT_TRUE(leftOver().isEmpty()) << leftOver().join(' ').toStdString();

    const QDir later = TemporaryDir::managedDir();
    EXPECT_TRUE(later.exists());
    TemporaryDir::cleanManagedDirectories();
    EXPECT_FALSE(later.exists());
    TemporaryDir::cleanManagedDirectories();  // an empty list is fine
}

// The destructor removes visible.txt and the whole of sub but keeps .hidden, and so the folder
// that holds it stays as well.
TEST_F(TemporaryDirTest, FolderWithAHiddenFileStaysWithOnlyThatFile) {
    QString path;
    {
        TemporaryDir dir;
        path = dir.dir().absolutePath();
        test::writeFile(dir.dir().filePath("visible.txt"));
        test::writeFile(dir.dir().filePath("sub/inner.txt"));
        test::writeFile(dir.dir().filePath(".hidden"));
    }
    ASSERT_TRUE(QDir(path).exists());
    EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".hidden"});
}

TEST_F(TemporaryDirTest, LinkToAnOutsideFolderIsRemovedAsALink) {
    QTemporaryDir outside;
    test::writeFile(outside.filePath("keep.txt"), "precious");
    test::writeFile(outside.filePath("sub/keep2.txt"), "precious too");
    QString path;
    {
        TemporaryDir dir;
        path = dir.dir().absolutePath();
        // If the removal followed this link it would empty the outside folder, so the contents
        // there are compared afterwards.
        test::makeLink(outside.path(), dir.dir().filePath("link"));
        test::makeLink(outside.filePath("keep.txt"), dir.dir().filePath("file-link"));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(test::readFile(outside.filePath("keep.txt")), "precious");
    EXPECT_EQ(test::readFile(outside.filePath("sub/keep2.txt")), "precious too");
}

TEST_F(TemporaryDirTest, DestroyingACopyRemovesTheSharedFolder) {
    auto original = std::make_unique<TemporaryDir>();
    const QString path = original->dir().absolutePath();
    {
        // The copy names the same folder and does not count its owners: the first of the two to be
        // destroyed removes it.
        TemporaryDir copy(*original);
        EXPECT_EQ(copy.dir().absolutePath(), path);
        EXPECT_EQ(copy.name(), original->name());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // The original still returns the path although nothing exists there any more.
    EXPECT_EQ(original->dir().absolutePath(), path);
    original.reset();  // the folder is gone already; destroying the original is harmless
    EXPECT_TRUE(leftOver().isEmpty());
}

TEST_F(TemporaryDirTest, MissingTemporaryFolderIsReported) {
    // A plain file where the temporary folder should be.
    test::writeFile(base.filePath("not-a-folder"));
    // No folder can be created below a plain file, whatever rights the test runs with, so this
    // fails reliably. TearDown puts the old TMPDIR back.
    qputenv("TMPDIR", QFile::encodeName(base.filePath("not-a-folder")));
    try {
        TemporaryDir dir;
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create temporary directory");
    }
}

}  // namespace
