/*
 * Exercises the folder copy, folder delete and Qt resource helpers on real files in temporary
 * directories. The folder tests start from a tree that the fixture builds afresh, call a helper,
 * then read the disk back through the same relative paths. Refusals are compared as text through
 * errorOf, which is expected to give "(no error)" for a call that succeeds. The resource tests
 * read from :/testdata, which must be built into the test program, and copy from there to disk.
 */
#include "brindlex-ui/util/file_utils.h"

#include "test_files.h"

#include <testsupport/log_capture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test::errorOf;
using testing::HasSubstr;
using testing::StartsWith;

// A source tree "src" with files, a nested folder and a hidden file, an
// empty destination parent "dst", and an outside folder "outside" that the
// tree may link to and that must never change.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with paths
        // built from an invalid directory.
        ASSERT_TRUE(root.isValid());
        test::writeFile(path("src/profile.json"), "{}");
        test::writeFile(path("src/nested/settings.ini"), "a=1");
        test::writeFile(path("src/.hidden"), "h");
        // The other folders come into being with their files. This one holds none, so it has to be
        // made by itself.
        QDir().mkpath(path("dst"));
        test::writeFile(path("outside/keep.txt"), "precious");
        test::writeFile(path("outside/sub/keep2.txt"), "precious too");
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // Reads one file at the top and one a level down, so a delete that followed a link is noticed
    // even if it only got part of the way.
    void expectOutsideIntact() const {
        EXPECT_EQ(test::readFile(path("outside/keep.txt")), "precious");
        EXPECT_EQ(test::readFile(path("outside/sub/keep2.txt")), "precious too");
    }

    // Removes its directory when destroyed. gtest builds a new fixture object for each test, so
    // what one test leaves behind can't reach the next.
    QTemporaryDir root;
};

TEST_F(FileUtilsTest, CopyKeepsTheTreeButNotHiddenEntries) {
    // The destination parent comes first and the source second. The copy takes the source folder's
    // own name, which gives dst/src here.
    const QDir copy = recursiveCopy(QDir(path("dst")), QDir(path("src")));
    EXPECT_EQ(copy.absolutePath(), QDir(path("dst/src")).absolutePath());
    EXPECT_EQ(test::readFile(path("dst/src/profile.json")), "{}");
    EXPECT_EQ(test::readFile(path("dst/src/nested/settings.ini")), "a=1");
    EXPECT_FALSE(QFileInfo::exists(path("dst/src/.hidden")));

    // Goes into the same parent as the first copy, which works because the new name differs from
    // "src".
    const QDir renamed = recursiveCopyRename(QDir(path("dst")), QDir(path("src")), "Custom 1");
    EXPECT_EQ(renamed.absolutePath(), QDir(path("dst/Custom 1")).absolutePath());
    EXPECT_EQ(test::readFile(path("dst/Custom 1/nested/settings.ini")), "a=1");
}

TEST_F(FileUtilsTest, CopyRefusals) {
    QDir().mkpath(path("dst/taken"));
    const QString dst = QDir(path("dst")).absolutePath();
    const QString src = QDir(path("src")).absolutePath();
    struct Case {
        const char* what;
        QString dstDir, srcDir, name;
        std::string message;
    };
    // Each row breaks one precondition and keeps the others, so the message shows which check
    // refused. The expected paths are made absolute because the messages name absolute paths.
    const Case cases[] = {
        {"target name taken", dst, src, "taken",
         "Copy failed: couldn't create directory " + (dst + "/taken").toStdString()},
        {"missing destination parent", path("nowhere"), src, "x",
         "Copy failed: " + QDir(path("nowhere")).absolutePath().toStdString() + " doesn't exist"},
        {"missing source", dst, path("no-source"), "x",
         "Copy failed: " + QDir(path("no-source")).absolutePath().toStdString() + " doesn't exist"},
        {"into itself", path("src/nested"), src, "copy",
         "Copy failed: can't copy " + src.toStdString() + " into itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { recursiveCopyRename(QDir(c.dstDir), QDir(c.srcDir), c.name); }),
                  c.message);
    }
    // Nothing was created by the refused copies.
    EXPECT_EQ(QDir(path("dst")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"taken"});
    // The copy into itself aims at src/nested, so the listing of dst above can't show whether it
    // left something behind.
    EXPECT_FALSE(QFileInfo::exists(path("src/nested/copy")));
}

TEST_F(FileUtilsTest, CopyOfAnExistingFileTargetFails) {
    // The folder exists already, so the copy stops at creating it.
    recursiveCopy(QDir(path("dst")), QDir(path("src")));
    // The first copy made dst/src, and the same call now aims at that name again. The full message
    // with its path is compared in CopyRefusals.
    EXPECT_THAT(errorOf([&] { recursiveCopy(QDir(path("dst")), QDir(path("src"))); }),
                StartsWith("Copy failed: couldn't create directory "));
}

TEST_F(FileUtilsTest, CopyFollowsLinksToOutsideFoldersWithoutChangingThem) {
    test::makeLink(path("outside"), path("src/linked"));
    recursiveCopy(QDir(path("dst")), QDir(path("src")));
    EXPECT_EQ(test::readFile(path("dst/src/linked/sub/keep2.txt")), "precious too");
    // Reading keep2.txt would also succeed through a copied link, so this check is what proves
    // that a real folder was made.
    EXPECT_FALSE(QFileInfo(path("dst/src/linked")).isSymLink());
    expectOutsideIntact();
}

TEST_F(FileUtilsTest, CopyStopsAtLinkLoops) {
    struct Case {
        const char* what;
        QString target;  // where a link inside the source tree points
        QString linkAt;
    };
    // The first two links lead the walk back to a folder it is already inside. The third leads to
    // dst, where the copy itself is being written, so following it would copy the output into
    // itself.
    const Case cases[] = {
        {"link to the source folder itself", path("src"), path("src/nested/up")},
        {"link to the folder holding it", path("src/nested"), path("src/nested/self")},
        {"link to the destination parent", path("dst"), path("src/nested/to-dst")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::makeLink(c.target, c.linkAt);
        EXPECT_THAT(errorOf([&] { recursiveCopy(QDir(path("dst")), QDir(path("src"))); }),
                    StartsWith("Copy failed: link loop at "));
        // Removes the link and not the folder it points to, so the next row meets its own link
        // alone.
        QFile::remove(c.linkAt);
        // Clears what the stopped copy may have left. Otherwise the next row could fail with
        // "couldn't create directory" instead of reaching its loop.
        recursiveDelete(QDir(path("dst/src")));
    }
}

TEST_F(FileUtilsTest, DeleteRemovesEverythingButLeavesLinkTargetsAlone) {
    testsupport::LogCapture log;
    // The four links cover a folder, a file, a way back to the folder being deleted, and a target
    // that doesn't exist. Following the first two would harm "outside", and following the third
    // would never end.
    test::makeLink(path("outside"), path("src/nested/folder-link"));
    test::makeLink(path("outside/keep.txt"), path("src/file-link"));
    test::makeLink(path("src"), path("src/nested/loop"));
    test::makeLink(path("gone"), path("src/dangling"));
    test::writeFile(path("src/nested/.hidden-too"), "h");

    recursiveDelete(QDir(path("src")));
    EXPECT_FALSE(QFileInfo::exists(path("src")));
    // exists() looks through a link and is false for a dangling one, so a leftover link has to be
    // ruled out separately.
    EXPECT_FALSE(QFileInfo(path("src")).isSymLink());
    expectOutsideIntact();
    EXPECT_THAT(log.text(), HasSubstr("recursiveDelete(\"" +
                                      QDir(path("src")).absolutePath().toStdString() + "\")"));
}

TEST_F(FileUtilsTest, DeleteOfALinkRemovesOnlyTheLink) {
    test::makeLink(path("outside"), path("link-to-outside"));
    recursiveDelete(QDir(path("link-to-outside")));
    EXPECT_FALSE(QFileInfo(path("link-to-outside")).isSymLink());
    expectOutsideIntact();
}

TEST_F(FileUtilsTest, DeleteOfAMissingFolderOnlyLogs) {
    testsupport::LogCapture log;
    EXPECT_NO_THROW(recursiveDelete(QDir(path("missing"))));
    EXPECT_THAT(log.text(), HasSubstr("recursiveDelete(\""));
}

TEST(ResourceUtils, CompressedDataComesBackUncompressed) {
    const QResource big(":/testdata/big.txt");
    ASSERT_TRUE(big.isValid());
    // Makes sure that the test data really is stored compressed. Without this, the size check
    // below could pass with no decompression at all.
    EXPECT_NE(big.compressionAlgorithm(), QResource::NoCompression);
    const QByteArray data = resourceData(big);
    // 200 * 69 is 13800 bytes, the size after decompression.
    EXPECT_EQ(data.size(), 200 * 69);
    EXPECT_TRUE(data.startsWith("line 0000 of a text"));
    EXPECT_EQ(resourceBaseName(big), "big");
    EXPECT_EQ(duplicateResource(big).absoluteFilePath(), big.absoluteFilePath());
}

TEST(ResourceUtils, Refusals) {
    struct Case {
        const char* path;
        std::string dataError, copyError;
    };
    // A folder resource has no data to return but can be copied, so the second row fails the first
    // call and passes the other.
    const Case cases[] = {
        {":/testdata/none.txt", "Failed to get data for invalid QResource",
         "Failed to copy invalid QResource"},
        {":/testdata/tree", "Failed to get data for non-file QResource", "(no error)"},
    };
    QTemporaryDir target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QResource resource(c.path);
        EXPECT_EQ(errorOf([&] { resourceData(resource); }), c.dataError);
        EXPECT_EQ(errorOf([&] { recursiveCopyResource(resource, QDir(target.path()), "out"); }),
                  c.copyError);
    }
    // Relies on the loop above, whose last row already made "out" in the same target. A second
    // copy under that name must be refused.
    EXPECT_EQ(errorOf([&] {
                  recursiveCopyResource(QResource(":/testdata/tree"), QDir(target.path()), "out");
              }),
              "Failed to create QResource copy directory");
    // A single file is written straight into the given folder. That folder isn't created on the
    // way, so opening the file fails.
    EXPECT_EQ(errorOf([&] {
                  recursiveCopyResource(QResource(":/testdata/big.txt"),
                                        QDir(target.filePath("missing")), "big.txt");
              }),
              "Failed to open QResource copy for writing");
}

TEST(ResourceUtils, TreeIsWrittenToDiskByteForByte) {
    QTemporaryDir target;
    recursiveCopyResource(QResource(":/testdata"), QDir(target.path()), "copy");
    EXPECT_EQ(test::readFile(target.filePath("copy/tree/a.txt")), "alpha\n");
    EXPECT_EQ(test::readFile(target.filePath("copy/tree/sub/b.txt")), "beta\n");
    // QFile hands out a compressed resource uncompressed, so equal bytes show that the copy on
    // disk was written decompressed.
    QFile original(":/testdata/big.txt");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::readFile(target.filePath("copy/big.txt")), original.readAll());
}

}  // namespace
