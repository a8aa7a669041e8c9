/*
 * Checks the life of a temporary folder that files are copied into: made by createDir(), then
 * deleted, replaced or let go. Each test starts from a fresh scratch folder holding one small file
 * to copy. Before createDir(), and again after detach() or deleteDir(), the object holds no
 * folder. Whether a folder is really gone is checked from outside, by a path saved while it was
 * still held.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "test_support.h"
#include "viewkit/transfer_directory.h"

using Vantrell::TransferDirectory;

namespace {

// Error comes first because it is named by the caller, while Call is deduced. An exception of an
// unrelated type is not caught here and fails the test on its own.
template <typename Error, typename Call>
void expectError(Call call, const char* text) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

class TransferDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        source = scratch.filePath("model.stl");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("solid model\nendsolid model\n");
    }

    QTemporaryDir scratch;
    QString source;
};

TEST_F(TransferDirectoryTest, NoFolderBeforeCreateDir) {
    TransferDirectory transfer;
    EXPECT_FALSE(transfer.valid());
    expectError<TransferDirectory::DirectoryError>([&] { transfer.dir(); },
                                                   "Invalid temporary directory");
    expectError<TransferDirectory::DirectoryError>([&] { transfer.absoluteFilePath("a"); },
                                                   "Invalid temporary directory");
    expectError<TransferDirectory::DirectoryError>([&] { transfer.copyFrom(source); },
                                                   "Invalid temporary directory");
    // With nothing to let go or delete, both calls must return quietly instead of throwing.
    transfer.detach();
    transfer.deleteDir();
    EXPECT_FALSE(transfer.valid());
}

TEST_F(TransferDirectoryTest, FolderThatCannotBeMadeIsAnError) {
    // A null array means the variable was not set, which differs from set but empty. The restore
    // below needs that difference.
    const QByteArray saved = qgetenv("TMPDIR");
    // A file where the folder for temporary files should be.
    qputenv("TMPDIR", source.toUtf8());
    TransferDirectory transfer;
    expectError<TransferDirectory::DirectoryError>([&] { transfer.createDir(); },
                                                   "Failed to create temporary directory");
    // The environment belongs to the whole process, so the old state is put back before anything
    // else creates a temporary folder.
    if (saved.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", saved);
    }
    EXPECT_FALSE(transfer.valid());
    // A failed attempt leaves the object usable: the same one succeeds once the variable is
    // restored.
    transfer.createDir();
    EXPECT_TRUE(transfer.valid());
}

TEST_F(TransferDirectoryTest, FolderIsForItsOwnerOnly) {
    TransferDirectory transfer;
    transfer.createDir();
    ASSERT_TRUE(transfer.valid());
    const QFileInfo info(transfer.dir().path());
    EXPECT_TRUE(info.isDir());
    const QFile::Permissions permissions = info.permissions();
    EXPECT_TRUE(permissions & QFile::ReadOwner);
    EXPECT_TRUE(permissions & QFile::WriteOwner);
    EXPECT_TRUE(permissions & QFile::ExeOwner);
    // A mask of the group and other bits; the result of the AND is empty when none of them is set.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(permissions & others, QFile::Permissions());
}

TEST_F(TransferDirectoryTest, CopiesFilesUnderTheirOwnName) {
    TransferDirectory transfer;
    transfer.createDir();
    const QString copied = transfer.copyFrom(source);
    // The returned path has to agree with both ways of building it from the folder.
    EXPECT_EQ(copied, transfer.dir().absoluteFilePath("model.stl"));
    EXPECT_EQ(copied, transfer.absoluteFilePath("model.stl"));
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("solid model\nendsolid model\n"));

    // The first copy already holds the name model.stl, and a second copy is refused rather than
    // replacing it.
    expectError<TransferDirectory::CopyError>([&] { transfer.copyFrom(source); }, "Copy failed");
    expectError<TransferDirectory::CopyError>(
        [&] { transfer.copyFrom(scratch.filePath("missing.stl")); }, "Copy failed");
}

TEST_F(TransferDirectoryTest, DetachLeavesTheFolderOnDisk) {
    TransferDirectory transfer;
    transfer.createDir();
    const QString path = transfer.dir().path();
    transfer.copyFrom(source);
    transfer.detach();
    expectError<TransferDirectory::DirectoryError>([&] { transfer.dir(); },
                                                   "Invalid temporary directory");
    EXPECT_TRUE(QFileInfo::exists(path + "/model.stl"));
    // After detach() the object no longer removes the folder, so the test has to.
    QDir(path).removeRecursively();
}

TEST_F(TransferDirectoryTest, DeleteReplaceAndDestroyRemoveTheFolder) {
    // Declared outside the block so that the third path can still be checked after the destructor
    // has run.
    QString first, second, third;
    {
        TransferDirectory transfer;
        transfer.createDir();
        first = transfer.dir().path();
        // A file inside makes sure that removal also works on a folder that is not empty.
        transfer.copyFrom(source);
        transfer.createDir();  // replaces, and removes, the first folder
        second = transfer.dir().path();
        EXPECT_NE(first, second);
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(second));
        transfer.deleteDir();
        EXPECT_FALSE(QFileInfo::exists(second));
        EXPECT_FALSE(transfer.valid());
        transfer.createDir();
        third = transfer.dir().path();
        transfer.copyFrom(source);
    }
    // The closing brace above destroyed the object without a deleteDir(), and that alone must
    // remove the folder.
    EXPECT_FALSE(QFileInfo::exists(third));
}

}  // namespace
