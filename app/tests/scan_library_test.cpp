// The scan library: free archive names in the scans folder, saving the
// current mesh as a scan and the last archive's path, and the reader of the
// service's point-cloud text files.

#include <app_support/program_home.h>
#include <scan/library.h>
#include <util/scan_paths.h>

#include <testsupport/temp_dir.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Point = PointCloudNode::Point;

// Comparing as std::string lets a failed expectation print readable text.
std::string text(const QString& s) { return s.toStdString(); }

class ScanLibraryTest : public ::testing::Test {
protected:
    // The member home is built before this body runs, so its path can be used here. mkpath also
    // makes missing parents, which touch() needs because opening a QFile creates no folders.
    ScanLibraryTest() { QDir().mkpath(home.thingsPath()); }

    QString scans() const { return scansDirectoryAbsolutePath(); }
    // Opening for writing creates the empty file, and the QFile destructor closes it. A failed
    // ASSERT_TRUE returns from this helper but not from the test that called it.
    void touch(const QString& name) {
        QFile file(QDir(scans()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    apptest::ProgramHome home;
};

TEST_F(ScanLibraryTest, AFreeNameGetsTheFirstCounterNotTaken) {
    const std::string folder = text(scans());
    // With nothing in the folder the name is used without a counter. Its final 3 belongs to the
    // name and is not counted up.
    EXPECT_EQ(text(Scan::Library::uniqueScanPath(QStringLiteral("My Scan 3"))),
              folder + "/My Scan 3.zaziv");
    touch(QStringLiteral("My Scan 3.zaziv"));
    touch(QStringLiteral("My Scan 3-1.zaziv"));
    // Leaves a gap: the plain name, -1 and -3 are taken, so the answer must be -2. A search for
    // the highest counter plus one would give -4 and fail.
    touch(QStringLiteral("My Scan 3-3.zaziv"));
    EXPECT_EQ(text(Scan::Library::uniqueScanPath(QStringLiteral("My Scan 3"))),
              folder + "/My Scan 3-2.zaziv");
    // Another name's archives do not count.
    EXPECT_EQ(text(Scan::Library::uniqueScanPath(QStringLiteral("My Scan"))),
              folder + "/My Scan.zaziv");
}

TEST_F(ScanLibraryTest, TheLastArchiveIsAskedForBeforeAnyAndAfterClearing) {
    Scan::Library library;
    QSignalSpy changed(&library, &Scan::Library::lastScanArchivePathChanged);
    try {
        library.lastScanArchivePath();
        // Reached when the call above did not throw; FAIL records the failure and leaves the test.
        FAIL() << "no archive yet";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No previous archive");
    }
    // There was no path to clear, yet the signal is expected once, with an empty string as its
    // argument.
    library.clearLastScanArchivePath();
    // An ASSERT, since at(0) below needs a recorded signal.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toString().isEmpty());
    EXPECT_THROW(library.lastScanArchivePath(), std::runtime_error);
}

// ---- The point-cloud text reader -------------------------------------------

struct XyzCase {
    const char* name;
    std::string contents;
    // The points expected from a good read. Failing cases leave the list empty, and the test does
    // not look at it for them.
    std::vector<Point> points;
    // Empty when the read succeeds; else the error's text.
    std::string error;
};

std::vector<XyzCase> xyzCases() {
    const Point a{1, 2, 3, 0, 0, 1};
    // Points are compared for exact equality, so the decimal text in the cases, such as 0.001,
    // must be read to the same float as 1e-3f.
    const Point b{-0.5f, 1e-3f, 250.25f, 0.6f, -0.8f, 0};
    // The zeros run straight into the first field, which still reads as 1: one record of 100011
    // characters before its line feed.
    const std::string longLine = std::string(100000, '0') + "1 2 3 0 0 1\n";
    return {
        {"one record", "1 2 3 0 0 1", {a}, ""},
        {"a final line feed adds nothing", "1 2 3 0 0 1\n", {a}, ""},
        {"two records in order", "1 2 3 0 0 1\n-0.5 0.001 250.25 0.6 -0.8 0\n", {a, b}, ""},
        {"a blank line in the middle gives no point", "1 2 3 0 0 1\n\n1 2 3 0 0 1\n", {a, a}, ""},
        {"line ends of CR and LF",
         "1 2 3 0 0 1\r\n\r\n-0.5 0.001 250.25 0.6 -0.8 0\r\n",
         {a, b},
         ""},
        {"white space alone is a blank line", "1 2 3 0 0 1\n  \t\n", {a}, ""},
        {"exponents, signs and a leading zero run", "+1e0 2E+0 30e-1 0 0 00001\n", {a}, ""},
        {"a field that is no number reads as 0", "x 2 3 nothing 0 1\n", {{0, 2, 3, 0, 0, 1}}, ""},
        {"a very long record", longLine, {{1, 2, 3, 0, 0, 1}}, ""},
        {"an empty file", "", {}, ""},
        {"five fields", "1 2 3 0 0 1\n1 2 3 0 0\n", {}, "Failed to parse: 1 2 3 0 0 (line 2)"},
        {"two spaces make seven fields",
         "1 2 3 0 0 1\n\n1 2  3 0 0 1\n",
         {},
         "Failed to parse: 1 2  3 0 0 1 (line 3)"},
        {"a tab is no separator", "1\t2 3 0 0 1\n", {}, "Failed to parse: 1\t2 3 0 0 1 (line 1)"},
        {"a long bad line is quoted in part",
         "1 2 3 0 0 1\n" + std::string(500, '7') + "\n",
         {},
         "Failed to parse: " + std::string(120, '7') + "... (line 2)"},
    };
}

TEST(ScanXyzReaderTest, RecordsLinesAndFieldsAsTheServiceWritesThem) {
    testsupport::TempDir folder("scan-xyz");
    for (const XyzCase& c : xyzCases()) {
        SCOPED_TRACE(c.name);
        // Each case writes to the same file name, so a read must see the contents just written and
        // not those of the case before.
        const QString path = QString::fromStdString(folder.write("cloud.xyz", c.contents));
        if (c.error.empty()) {
            EXPECT_EQ(Scan::Library::readXyzFile(path), c.points);
        } else {
            try {
                Scan::Library::readXyzFile(path);
                // Unlike FAIL, this does not leave the test, so the remaining cases still run.
                ADD_FAILURE() << "read without error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

TEST(ScanXyzReaderTest, AMissingFileCannotBeOpened) {
    testsupport::TempDir folder("scan-xyz");
    try {
        // The path is formed but no file is written there.
        Scan::Library::readXyzFile(QString::fromStdString(folder.filePath("none.xyz")));
        FAIL() << "read a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open XYZ file");
    }
}

// A file of many blocks, read on several threads: every point in file order,
// a bad line found by its number however far in.
TEST(ScanXyzReaderTest, ALargeFileKeepsItsOrderAndLineNumbers) {
    testsupport::TempDir folder("scan-xyz");
    const int count = 300000;
    std::string contents;
    std::vector<Point> expected;
    for (int i = 0; i < count; ++i) {
        // For i = 100 the line is "100 3.25 -9 0 1 0", as 100 % 97 is 3 and 100 % 13 is 9. Whole
        // numbers below 300000 and quarters are exact in a float, so the lists can be compared for
        // equality.
        const std::string line = std::to_string(i) + " " + std::to_string(i % 97) + ".25 -" +
                                 std::to_string(i % 13) + " 0 1 0";
        // Odd records end in CR LF and even ones in LF. Both hold one line feed, which the count
        // of lines below relies on.
        contents += line + (i % 2 ? "\r\n" : "\n");
        expected.push_back(Point{float(i), float(i % 97) + 0.25f, -float(i % 13), 0, 1, 0});
    }
    const QString path = QString::fromStdString(folder.write("big.xyz", contents));
    EXPECT_EQ(Scan::Library::readXyzFile(path), expected);

    // The first line end at or after three quarters of the text. One is sure to be found, because
    // the contents end with a line feed.
    const std::size_t cut = contents.find('\n', contents.size() * 3 / 4);
    std::string broken = contents;
    // Inserted just behind a line feed, so the three fields form a line of their own and the
    // records around them stay whole.
    broken.insert(cut + 1, "1 2 3\n");
    const int line = int(std::count(contents.begin(), contents.begin() + cut + 1, '\n')) + 1;
    const QString brokenPath = QString::fromStdString(folder.write("broken.xyz", broken));
    try {
        Scan::Library::readXyzFile(brokenPath);
        FAIL() << "read a broken file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to parse: 1 2 3 (line " + std::to_string(line) + ")");
    }
}

}  // namespace
