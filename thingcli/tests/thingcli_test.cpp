/*
 * Runs the built thingcli as a child process and compares its exit code, both output streams and
 * the files it leaves with exact expectations. The fixture gives each test an empty working folder
 * and fills it with small STL files and with archives made through the library, so extracting and
 * listing are tested without relying on the tool's own add mode. Most tests are tables of argument
 * lists with expected results that go through check, followed by a look at the folder. Facet
 * counts and x ranges tell the meshes apart in the results.
 */
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testsupport/zip_file.h>

#include <zaziv/construction.h>
#include <zaziv/file_format.h>
#include <zaziv/instance.h>
#include <zaziv/mesh.h>
#include <zaziv/transform.h>
#include <zaziv/zaziv.h>

#include "process_runner.h"

#include <testsupport/program_folder.h>
#include <testsupport/temp_dir.h>

namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// Written out here and not taken from the tool's constants, so a changed construction name in the
// tool makes these tests fail.
const char kLeft[] = "plastic B";
const char kRight[] = "plastic A";

const std::string kNoOption = "must provide at least one option, see --help for the full list\n";

// The help as it must appear, compared byte for byte, blanks at line ends included. The widest
// left cell, "  --extract-right <output> ", has 27 characters, so every description starts after
// 27. A change to the tool's texts or to its layout numbers needs the same change here.
const std::string kUsage =
    "usage: thingcli [--extract-all <output>|\n"
    "                            --extract-left <output>|\n"
    "                            --extract-right <output>] <input>\n"
    "       thingcli [--add-left <input>|\n"
    "                            --add-right <input>] <output>\n"
    "       thingcli --list-extruders <input>\n"
    "\n"
    "The first mode creates STLs from the <input> Zaziv file. The three\n"
    "extract options can be combined and used multiple times.\n"
    "\n"
    "The second mode creates an <output> Zaziv file containing instances\n"
    "of STL meshes specified with the --add-left and --add-right options.\n"
    "Those options can be combined and used multiple times.\n"
    "\n"
    "The third mode lists the extruders used in the <input> Zaziv file.\n"
    "\n"
    "Exit status:\n"
    "  0   on success,\n"
    "  >1  on failure\n"
    "\n"
    "Options:\n"
    "  --extract-all <output>   Output an STL containing all instances \n"
    "                           in the <input> Zaziv file\n"
    "  --extract-left <output>  Output an STL containing all instances \n"
    "                           in the <input> Zaziv file that are set \n"
    "                           to the left extruder\n"
    "  --extract-right <output> Output an STL containing all instances \n"
    "                           in the <input> Zaziv file that are set \n"
    "                           to the right extruder\n"
    "  -l, --add-left <output>  Add an STL with a single untransformed \n"
    "                           instance on the left extruder to <output>\n"
    "  -r, --add-right <output> Add an STL with a single untransformed \n"
    "                           instance on the right extruder to <output>\n"
    "  --list-extruders <input> Output comma-separated list of extruders\n"
    "                           used in the <input> Zaziv to STDOUT.\n"
    "  -h, --help               Print usage and exit\n";

// What a run must print and return. With `errPrefix` the standard error
// must only start with `err`, for texts that name library internals.
struct Expect {
    std::string out;
    std::string err;
    // Plain numbers in place of the ExitCode names: renumbering an exit code in the tool then
    // fails the tests.
    int code;
    bool errPrefix = false;
};

struct Case {
    Args args;
    Expect expect;
};

// Labels a failing case with its command line. The quotes keep an empty argument visible: {"-r",
// ""} gives thingcli '-r' ''.
std::string describe(const Args& args) {
    std::string s = "thingcli";
    for (const std::string& a : args) {
        s += " '" + a + "'";
    }
    return s;
}

// Facet count and x range of an ASCII STL file.
struct StlSummary {
    bool framed = false;  // "solid" first line, "endsolid" last line
    int facets = 0;
    // The range starts inverted, so the first vertex sets both ends. Text without vertices keeps
    // minX above maxX.
    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
};

StlSummary summarize(const std::string& text) {
    StlSummary s;
    std::istringstream in(text);
    std::string line;
    std::string first;
    std::string last;
    while (std::getline(in, line)) {
        if (first.empty()) {
            first = line;
        }
        // Empty lines are passed over, so line breaks at the end of the file do not hide
        // "endsolid".
        if (!line.empty()) {
            last = line;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        // The whole first word is compared, so "endfacet" does not count a facet twice.
        if (word == "facet") {
            ++s.facets;
        } else if (word == "vertex") {
            float x = 0;
            // Only the first coordinate is read; the test meshes differ from each other along x.
            words >> x;
            s.minX = std::min(s.minX, x);
            s.maxX = std::max(s.maxX, x);
        }
    }
    s.framed = first.rfind("solid", 0) == 0 && last.rfind("endsolid", 0) == 0;
    return s;
}

class Thingcli : public ::testing::Test {
protected:
    // The members only work out the path; the folder itself has to exist before the first run or
    // writeFile.
    void SetUp() override { fs::create_directory(work_); }

    // The program runs inside work_, so tests pass bare file names and the messages show them
    // unchanged. The captured streams go to root_, one level up, which keeps them out of files()
    // and of the checks for an empty folder.
    ProcessResult run(const Args& args, const ProcessOptions& options = {}) {
        return runProcess(program_, args, work_, root_, options);
    }

    void check(const Case& c) {
        SCOPED_TRACE(describe(c.args));
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.expect.code);
        EXPECT_EQ(r.out, c.expect.out);
        if (c.expect.errPrefix) {
            // Only the start is fixed, as the rest is the text of a library exception.
            EXPECT_EQ(r.err.substr(0, c.expect.err.size()), c.expect.err) << r.err;
            EXPECT_EQ(r.err.back(), '\n');
            // The first line break must also be the last character, so the message is exactly one
            // line.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        } else {
            EXPECT_EQ(r.err, c.expect.err);
        }
    }

    std::string path(const std::string& name) const { return work_ + "/" + name; }
    bool exists(const std::string& name) const { return fs::exists(path(name)); }

    // The names in the working folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order; sorting lets two listings be compared with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // An ASCII STL of `count` triangles side by side from x = `x0`.
    void writeStl(const std::string& name, int count, float x0) {
        std::ostringstream s;
        s << "solid test\n";
        for (int i = 0; i < count; ++i) {
            // Triangle i reaches from x0 + i to x0 + i + 1, so a file covers x0 to x0 + count: two
            // triangles from 10 end at 12.
            const float x = x0 + static_cast<float>(i);
            s << " facet normal 0 0 1\n  outer loop\n"
              << "   vertex " << x << " 0 0\n"
              << "   vertex " << x + 1 << " 0 0\n"
              << "   vertex " << x << " 1 0\n"
              << "  endloop\n endfacet\n";
        }
        s << "endsolid test\n";
        writeFile(name, s.str());
    }

    // The construction is a free name, so an archive can also hold instances that belong to
    // neither extruder.
    struct Placed {
        std::string stl;
        std::string construction;
        float shiftX;
    };

    // A thing archive of STL files written before, each moved along x.
    void writeThing(const std::string& name, const std::vector<Placed>& placed) {
        LibZaziv::Zaziv thing;
        for (const Placed& p : placed) {
            const LibZaziv::Transform shift(Eigen::Vector3f(p.shiftX, 0, 0),
                                            Eigen::Quaternionf::Identity(),
                                            Eigen::Vector3f(1, 1, 1));
            // The mesh is read from its full path but named by the short one, so the folder of the
            // test run does not get into the archive. The STL file has to be written first.
            thing.addInstance(LibZaziv::Instance(LibZaziv::Mesh::fromFileName(path(p.stl), p.stl),
                                                 shift, LibZaziv::Construction(p.construction)));
        }
        thing.write(path(name), LibZaziv::kFileFormatZaziv);
    }

    // A zip file with the given entries, for archives the library would
    // not write.
    void writeZip(const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
        testsupport::writeZip(path(name), entries);
    }

    // a: 1 triangle, b: 2, c: 3; the archives mix them on the extruders.
    void writeFixtures() {
        // The ranges do not overlap: a covers 0 to 1, b 10 to 12 and c 20 to 23. With a moved by
        // 100 in both.zaziv, its left instances cover 20 to 101 and its right one 10 to 12.
        writeStl("a.stl", 1, 0);
        writeStl("b.stl", 2, 10);
        writeStl("c.stl", 3, 20);
        writeThing("both.zaziv",
                   {{"a.stl", kLeft, 100}, {"b.stl", kRight, 0}, {"c.stl", kLeft, 0}});
        writeThing("left.zaziv", {{"a.stl", kLeft, 0}});
        writeThing("right.zaziv", {{"b.stl", kRight, 0}, {"c.stl", kRight, 0}});
        writeThing("empty.zaziv", {});
        // Neither an empty construction name nor "plastic C" is an extruder the tool knows.
        writeThing("other.zaziv", {{"a.stl", "", 0}, {"b.stl", "plastic C", 0}});
    }

    const std::string program_ = testsupport::programFolder() + "/thingcli";
    // Members are initialized in the order of declaration, and each path below is built from the
    // one before it, so this order has to stay.
    const testsupport::TempDir temp_{"thingcli-test"};
    const std::string root_ = temp_.path();
    const std::string work_ = root_ + "/work";
};

TEST_F(Thingcli, CommandLineMistakes) {
    // None of the files named here exists. A tool that went on to open one would return 5 or 7, so
    // the codes 1 to 4 also show that the mistake was found before any file access.
    const std::vector<Case> cases = {
        {{}, {"", kNoOption, 1}},
        // An option of no known name is a mistake, whatever else is given.
        {{"--bogus", "-z"}, {"", "unknown option '--bogus'\nunknown option '-z'\n", 1}},
        {{"--bogus", "--help"}, {"", "unknown option '--bogus'\n", 1}},
        {{"-hq"}, {"", "unknown option '-q'\n", 1}},
        {{"--extract-all", "o.stl", "--extract-lfet=l.stl", "x.zaziv"},
         {"", "unknown option '--extract-lfet'\n", 1}},
        {{"x.zaziv", "--extract-all", "out.stl"}, {"", kNoOption, 1}},
        {{"--extract-all"}, {"", "option 'extract-all' requires argument\n", 1}},
        {{"--extract-all=", "x.zaziv"}, {"", "option 'extract-all' requires argument\n", 1}},
        // The next argument is an argument even when it looks like an option.
        {{"--extract-left", "--extract-right="}, {"", "<input> argument required\n", 3}},
        {{"-l"}, {"", "option 'add-left' requires argument\n", 1}},
        {{"-r", ""}, {"", "option 'add-right' requires argument\n", 1}},
        {{"--help", "--add-right"}, {"", "option 'add-right' requires argument\n", 1}},
        {{"--extract-all", "a.stl", "-l", "b.stl", "x.zaziv"},
         {"", "cannot combine extract and add options\n", 2}},
        {{"-r", "b.stl", "--extract-left", "a.stl"},
         {"", "cannot combine extract and add options\n", 2}},
        {{"--extract-all", "out.stl"}, {"", "<input> argument required\n", 3}},
        {{"--list-extruders", "--extract-all", "out.stl"}, {"", "<input> argument required\n", 3}},
        {{"-la.stl"}, {"", "<output> argument required\n", 3}},
        {{"--list-extruders"}, {"", "<input> argument required\n", 3}},
        {{"--extract-all", "out.stl", "a.zaziv", "b.zaziv"},
         {"", "only one <input> is supported\n", 4}},
        {{"-r", "a.stl", "o1.zaziv", "o2.zaziv"}, {"", "only one <output> is supported\n", 4}},
        {{"--list-extruders", "a.zaziv", "--", "b.zaziv"},
         {"", "only one <input> is supported\n", 4}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    EXPECT_TRUE(fs::is_empty(work_)) << "nothing may be written";
}

TEST_F(Thingcli, HelpPrintsTheUsage) {
    // The archives and meshes named here do not exist: help has to be printed before the tool
    // looks at any of them.
    const std::vector<Args> variants = {
        {"--help"},
        {"-h"},
        {"--extract-all", "o.stl", "--help", "x.zaziv"},
        {"-l", "a.stl", "-h", "out.zaziv"},
    };
    for (const Args& args : variants) {
        check({args, {kUsage, "", 0}});
    }
    EXPECT_TRUE(fs::is_empty(work_)) << "nothing may be written";
}

TEST_F(Thingcli, ListExtruders) {
    writeFixtures();
    // Archives without a known extruder print nothing at all, not even an empty line, and still
    // count as success.
    const std::vector<Case> cases = {
        {{"--list-extruders", "both.zaziv"}, {"left, right\n", "", 0}},
        {{"--list-extruders", "left.zaziv"}, {"left\n", "", 0}},
        {{"--list-extruders", "right.zaziv"}, {"right\n", "", 0}},
        {{"--list-extruders", "empty.zaziv"}, {"", "", 0}},
        {{"--list-extruders", "other.zaziv"}, {"", "", 0}},
        // Listing gives way to extracting.
        {{"--list-extruders", "--extract-all", "all.stl", "both.zaziv"}, {"", "", 0}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    // The last case gave both options; the file holds all instances, 1 + 2 + 3 facets.
    EXPECT_EQ(summarize(readFile("all.stl")).facets, 6);
}

TEST_F(Thingcli, ExtractWritesInstancesByExtruder) {
    writeFixtures();
    // The left option is given twice, with other options in between, to show that each occurrence
    // gets its own file.
    check({{"--extract-left", "l.stl", "--extract-right", "r.stl", "--extract-all", "all.stl",
            "--extract-left", "l2.stl", "both.zaziv"},
           {"", "", 0}});

    const StlSummary left = summarize(readFile("l.stl"));
    EXPECT_TRUE(left.framed);
    EXPECT_EQ(left.facets, 4);  // a and c
    // The lowest x comes from c, which starts at 20 and is not moved.
    EXPECT_FLOAT_EQ(left.minX, 20);
    EXPECT_FLOAT_EQ(left.maxX, 101);  // a is placed by its instance
    EXPECT_EQ(readFile("l2.stl"), readFile("l.stl"));

    const StlSummary right = summarize(readFile("r.stl"));
    EXPECT_EQ(right.facets, 2);
    // Only b is on the right: two triangles that start at 10 and 11 and end at 12.
    EXPECT_FLOAT_EQ(right.minX, 10);
    EXPECT_FLOAT_EQ(right.maxX, 12);

    const StlSummary all = summarize(readFile("all.stl"));
    EXPECT_TRUE(all.framed);
    EXPECT_EQ(all.facets, 6);
    // The low end comes from b on the right and the high end from the moved a on the left, so both
    // extruders are in the file.
    EXPECT_FLOAT_EQ(all.minX, 10);
    EXPECT_FLOAT_EQ(all.maxX, 101);
}

TEST_F(Thingcli, ExtractSkipsAnExtruderWithoutInstances) {
    writeFixtures();
    writeFile("a-old.stl", "kept");
    // Both left outputs are reported first although the all-output stands between them, because
    // the tool goes through its outputs by kind. Having nothing to write is no failure, so the
    // code is 0.
    check({{"--extract-left", "a.out", "--extract-all", "b.out", "--extract-left", "a-old.stl",
            "right.zaziv"},
           {"skipping a.out: no instances on specified extruder\n"
            "skipping a-old.stl: no instances on specified extruder\n",
            "", 0}});
    // A skipped output is not opened: a new name is not created and an existing file keeps its
    // content.
    EXPECT_FALSE(exists("a.out"));
    EXPECT_EQ(readFile("a-old.stl"), "kept");
    // Both instances of right.zaziv, b with 2 facets and c with 3.
    EXPECT_EQ(summarize(readFile("b.out")).facets, 5);

    // With no instances in the archive even the all-output is skipped.
    check({{"--extract-right", "r.stl", "--extract-all", "all.stl", "empty.zaziv"},
           {"skipping r.stl: no instances on specified extruder\n"
            "skipping all.stl: no instances on specified extruder\n",
            "", 0}});
}

TEST_F(Thingcli, ExtractStopsAtTheFirstOutputItCannotWrite) {
    writeFixtures();
    // An existing folder under the output's name makes the opening fail with a reason other than a
    // missing path.
    fs::create_directory(path("folder"));
    const std::vector<Case> cases = {
        // Left outputs come before right ones, whatever the command-line order.
        {{"--extract-right", "missing/r.stl", "--extract-left", "l.stl", "--extract-all", "all.stl",
          "both.zaziv"},
         {"", "failed to open missing/r.stl for writing\nNo such file or directory\n", 8}},
        {{"--extract-all", "folder", "both.zaziv"},
         {"", "failed to open folder for writing\nIs a directory\n", 8}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    // A device that takes no data: the file opens, the writing fails.
    if (fs::is_character_file("/dev/full")) {
        check({{"--extract-all", "/dev/full", "both.zaziv"},
               {"", "failed to write /dev/full\nNo space left on device\n", 8}});
        // Outputs are normally replaced as a whole; a device must be written in place and still be
        // a device afterwards.
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    // In the first case the left output is finished before the right one fails, and it stays. The
    // all-output would have come last and is never started.
    EXPECT_EQ(summarize(readFile("l.stl")).facets, 4) << "written before the failure";
    EXPECT_FALSE(exists("all.stl"));
}

TEST_F(Thingcli, UnreadableArchives) {
    writeFixtures();
    // Here no system call fails, so the expected message has no second line with a system reason.
    writeFile("text.zaziv", "not a zip file\n");
    // A sound zip file with a mesh in it, but without the manifest that would make it a thing
    // archive.
    writeZip("nomanifest.zaziv", {{"a.stl", readFile("a.stl")}});
    // For this namespace the library throws something other than its input/output errors. The
    // exception passes through the mode functions up to main, hence code 9 and not 5.
    writeZip("newer.zaziv",
             {{"manifest.json",
               "{\"namespace\": \"http://zaziv.vantrell.invalid/ns/zaziv.99.0.0.0\"}"}});
    const std::vector<Case> cases = {
        {{"--list-extruders", "missing.zaziv"},
         {"",
          "LibZaziv::IOError(kOpenForReadFailed, \"missing.zaziv\")\nNo such file or directory\n",
          5}},
        {{"--extract-all", "out.stl", "text.zaziv"},
         {"", "LibZaziv::IOError(kOpenForReadFailed, \"text.zaziv\")\n", 5}},
        {{"--list-extruders", "nomanifest.zaziv"},
         {"", "LibZaziv::IOError(kZazivManifestMissing, \"nomanifest.zaziv\")\n", 5}},
        {{"--list-extruders", "newer.zaziv"}, {"", "unexpected exception: ", 9, true}},
        {{"--extract-left", "l.stl", "newer.zaziv"}, {"", "unexpected exception: ", 9, true}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    // The archive is read in full before the first output is opened, so a failed read leaves no
    // file.
    EXPECT_FALSE(exists("out.stl"));
    EXPECT_FALSE(exists("l.stl"));
}

TEST_F(Thingcli, AddBuildsAnArchiveInCommandLineOrder) {
    writeFixtures();
    // The options come as a, b, c with b on the right. The tool adds all left inputs before the
    // right ones, so the archive holds a, c, b; the command-line order is kept only within an
    // extruder.
    check({{"-l", "a.stl", "-r", "b.stl", "--add-left=c.stl", "out.zaziv"}, {"", "", 0}});

    // Read with the library and not with the tool, so a mistake shared by adding and extracting
    // cannot hide.
    LibZaziv::Zaziv thing;
    thing.read(path("out.zaziv"));
    struct Seen {
        std::string construction;
        size_t triangles;
        float minX;
    };
    std::vector<Seen> seen;
    for (const LibZaziv::Instance& i : thing.instances()) {
        const Eigen::Matrix4f placed = i.transform().asAffine3f().matrix();
        EXPECT_TRUE(placed.isIdentity(1e-6f)) << "instances stay untransformed";
        seen.push_back({i.construction().name, i.mesh()->triangles().size(),
                        i.mesh()->nonLocalAabb(placed).min().x()});
    }
    // An assertion that ends the test, because the loop below indexes seen up to 2.
    ASSERT_EQ(seen.size(), 3u);
    // Triangle count and lowest x identify each mesh: a has 1 from 0, c has 3 from 20, b has 2
    // from 10.
    const Seen expected[] = {{kLeft, 1, 0}, {kLeft, 3, 20}, {kRight, 2, 10}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].construction, expected[k].construction);
        EXPECT_EQ(seen[k].triangles, expected[k].triangles);
        EXPECT_FLOAT_EQ(seen[k].minX, expected[k].minX);
    }

    // What was added comes back out by extruder.
    check({{"--list-extruders", "out.zaziv"}, {"left, right\n", "", 0}});
    check({{"--extract-right", "r.stl", "out.zaziv"}, {"", "", 0}});
    EXPECT_EQ(summarize(readFile("r.stl")).facets, 2);
}

TEST_F(Thingcli, AddWritesNothingWhenAnInputFails) {
    writeFixtures();
    writeFile("garbage.stl", "this is not a mesh\n");
    // Stands for an archive from an earlier run, which a failed add must not touch.
    writeFile("kept.zaziv", "previous content");
    // In most cases a good input is read before the bad one, so the tool already holds an instance
    // when it fails. The garbage file opens but yields no triangles, which is thrown as an
    // exception and ends in code 9; a file that cannot be opened gives 7. The last case has good
    // input and fails only on writing, with 6.
    const std::vector<Case> cases = {
        {{"-l", "a.stl", "-r", "missing.stl", "out.zaziv"},
         {"", "error reading STL missing.stl\nNo such file or directory\n", 7}},
        {{"-r", "a.stl", "-l", "missing.stl", "out.zaziv"},
         {"", "error reading STL missing.stl\nNo such file or directory\n", 7}},
        {{"-l", "a.stl", "-l", "garbage.stl", "out.zaziv"},
         {"", "unexpected exception: ", 9, true}},
        {{"-l", "a.stl", "-r", "missing.stl", "kept.zaziv"},
         {"", "error reading STL missing.stl\nNo such file or directory\n", 7}},
        {{"-l", "a.stl", "nofolder/out.zaziv"},
         {"",
          "LibZaziv::IOError(kOpenForWriteFailed, \"nofolder/out.zaziv\")\n"
          "No such file or directory\n",
          6}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    EXPECT_FALSE(exists("out.zaziv"));
    EXPECT_EQ(readFile("kept.zaziv"), "previous content");
    // The tool does not create missing folders for its output.
    EXPECT_FALSE(exists("nofolder"));
}

TEST_F(Thingcli, MistypedOptionsReadAndWriteNothing) {
    writeFixtures();
    // Unlike in CommandLineMistakes the named files exist here. If the tool dropped
    // "--add-rigth=b.stl" and went on, it would succeed and leave an out.zaziv holding only a; the
    // listing taken now would then differ.
    const std::vector<std::string> before = files();
    const std::vector<Case> cases = {
        {{"-l", "a.stl", "--add-rigth=b.stl", "out.zaziv"},
         {"", "unknown option '--add-rigth'\n", 1}},
        {{"--extract-all", "all.stl", "--extract-rihgt", "r.stl", "both.zaziv"},
         {"", "unknown option '--extract-rihgt'\n", 1}},
        {{"--list-extruders", "-v", "both.zaziv"}, {"", "unknown option '-v'\n", 1}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    EXPECT_EQ(files(), before);
}

TEST_F(Thingcli, DamagedArchivesAreRefusedWithEverythingLeftOut) {
    writeFixtures();
    // Of three instances the first is good, the second points to an entry that is not in the zip,
    // and the third names no object at all.
    writeZip("missing.zaziv",
             {{"manifest.json",
               R"({"instances": {"instance1": {"object": "a.stl", "construction": "plastic B"},
                                 "instance2": {"object": "gone.stl", "construction": "plastic A"},
                                 "instance3": {"construction": "plastic A"}}})"},
              {"a.stl", readFile("a.stl")}});
    // The entry is present and can be unpacked, but its text is not a mesh.
    writeZip("garbage.zaziv",
             {{"manifest.json",
               R"({"instances": {"instance1": {"object": "a.stl", "construction": "plastic B"}}})"},
              {"a.stl", "no mesh, just some text\n"}});
    // Every part left out gets its own line, so the run must not stop reporting at the first one.
    const std::string missingLines =
        "missing.zaziv: mesh entry \"gone.stl\" is missing\n"
        "missing.zaziv: instance \"instance3\" is malformed\n";
    const std::string garbageLine = "garbage.zaziv: mesh entry \"a.stl\" holds no readable mesh\n";
    // Taken after the fixtures and both archives are written, so only what the tool adds can make
    // a difference.
    const std::vector<std::string> before = files();
    const std::vector<Case> cases = {
        {{"--extract-left", "l.stl", "--extract-all", "all.stl", "missing.zaziv"},
         {"", missingLines, 5}},
        {{"--list-extruders", "missing.zaziv"}, {"", missingLines, 5}},
        {{"--extract-all", "all.stl", "garbage.zaziv"}, {"", garbageLine, 5}},
        {{"--list-extruders", "garbage.zaziv"}, {"", garbageLine, 5}},
    };
    for (const Case& c : cases) {
        check(c);
    }
    EXPECT_EQ(files(), before) << "nothing may be written";

    // Damaged data inside the zip: the reader's own notice, then the tool's.
    std::string bytes = readFile("left.zaziv");
    // The mesh of a.stl is stored as the first entry, a.stl.stl.
    const std::size_t data = bytes.find("a.stl.stl") + 9 + 10;
    // XOR with a value other than zero is sure to change the byte. The offset is the 9 characters
    // of the entry's name plus 10 bytes beyond it, so the name stays readable for the message.
    bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
    writeFile("corrupt.zaziv", bytes);
    // The library leaves its notice without a line break; the one after "skipping" is printed by
    // the tool before its own line.
    check(
        {{"--extract-all", "all.stl", "corrupt.zaziv"},
         {"", "Error reading zip entry; skipping\ncorrupt.zaziv: entry \"a.stl.stl\" is damaged\n",
          5}});
    EXPECT_FALSE(exists("all.stl"));
}

TEST_F(Thingcli, OutputsAreReplacedOnlyWhenWholeAndThroughLinks) {
    writeFixtures();
    // Saving through a link changes the file it leads to and keeps the link.
    writeFile("real.zaziv", "previous");
    // This link leads to an existing file, while the next one leads to real.stl, which does not
    // exist yet and has to be created through the link.
    fs::create_symlink("real.zaziv", path("link.zaziv"));
    fs::create_symlink("real.stl", path("link.stl"));
    check({{"-r", "b.stl", "link.zaziv"}, {"", "", 0}});
    check({{"--extract-all", "link.stl", "link.zaziv"}, {"", "", 0}});
    EXPECT_TRUE(fs::is_symlink(path("link.zaziv")));
    EXPECT_TRUE(fs::is_symlink(path("link.stl")));
    // Read under its real name, the target now holds the new archive in place of the text
    // "previous".
    check({{"--list-extruders", "real.zaziv"}, {"right\n", "", 0}});
    EXPECT_EQ(summarize(readFile("real.stl")).facets, 2);

    // A disk that fills up half way keeps the previous output whole.
    writeFile("all.stl", "previous");
    writeFile("out.zaziv", "previous");
    const std::vector<std::string> before = files();
    ProcessOptions small;
    // Bytes; it has to be smaller than both outputs below so that writing breaks off part way. The
    // limit holds for the captured standard error too, whose messages are far shorter.
    small.fileSizeLimit = 400;
    ProcessResult r = run({"--extract-all", "all.stl", "both.zaziv"}, small);
    // The same full disk gives 8 for an STL output and 6 for an archive.
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_EQ(r.err, "failed to write all.stl\nFile too large\n");
    r = run({"-l", "a.stl", "-l", "c.stl", "out.zaziv"}, small);
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_EQ(r.err, "LibZaziv::IOError(kOpenForWriteFailed, \"out.zaziv\")\nFile too large\n");
    EXPECT_EQ(readFile("all.stl"), "previous");
    EXPECT_EQ(readFile("out.zaziv"), "previous");
    // The unfinished data must not remain under another name either.
    EXPECT_EQ(files(), before) << "no temporary file is left";
}

TEST_F(Thingcli, StandardOutputThatCannotBeWrittenIsAFailure) {
    if (!fs::is_character_file("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    writeFixtures();
    ProcessOptions full;
    full.standardOutput = "/dev/full";
    // Each of these would return 0 with a working standard output, so the failure can only come
    // from the check main makes after the run.
    const std::vector<Args> variants = {
        {"--list-extruders", "both.zaziv"},
        {"--help"},
        {"--extract-right", "r.stl", "left.zaziv"},  // the skipping notice
    };
    for (const Args& args : variants) {
        SCOPED_TRACE(describe(args));
        const ProcessResult r = run(args, full);
        // Only a code other than 0 is asked for here; the message below pins down the reason.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(r.err, "failed to write standard output\nNo space left on device\n");
    }
}

}  // namespace
