// The stand-in's slice job writes a G-code file the reader takes: its own
// small G-code, or what prusa-slicer makes of the input with the request's
// settings when it is installed (a stand-in program takes its place where it
// is not).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <brindlex/brindlex.h>
#include <brindlex/slicer_configuration.h>
#include <standin/scenario.h>
#include <testsupport/json.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>
#include <zaziv/mesh.h>
#include <zaziv/zaziv.h>

#include "layerscope/gcode_parser.h"
#include "layerscope/toolpath.h"

namespace {

using layerscope::Toolpath;

// A binary STL of a 20 mm cube standing on the origin.
std::string cubeStl() {
    // Corners 0 to 3 go round the bottom, and corner i + 4 lies 20 mm above corner i, which is
    // what the face table below relies on.
    const float v[8][3] = {{0, 0, 0},  {20, 0, 0},  {20, 20, 0},  {0, 20, 0},
                           {0, 0, 20}, {20, 0, 20}, {20, 20, 20}, {0, 20, 20}};
    // Two triangles a side, with corners running counter-clockwise seen from outside. For {0, 2,
    // 1} the right-hand rule gives a normal pointing down, out of the bottom. Keep that order when
    // editing, since the normals written below are zero and only the winding tells outside from
    // inside.
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    // The 80-byte header of a binary STL. Left as zeros it cannot start with "solid", the word
    // that opens a text STL.
    std::string data(80, '\0');
    // Written as raw bytes, so it must be exactly 32 bits wide, and the host must be little-endian
    // to match the format.
    const uint32_t count = 12;
    data.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& f : faces) {
        const float normal[3] = {0, 0, 0};
        data.append(reinterpret_cast<const char*>(normal), 12);
        for (int corner : f) data.append(reinterpret_cast<const char*>(v[corner]), 12);
        // The two-byte attribute field that ends each triangle. It brings a record to 12 + 3 * 12
        // + 2 = 50 bytes and the whole file to 80 + 4 + 12 * 50 = 684; without it every later
        // triangle would be read out of step.
        data.append(2, '\0');
    }
    return data;
}

// A thing archive of the cube, placed as it is, for the right extruder.
std::string cubeArchive(const testsupport::TempDir& dir, const std::string& name) {
    LibZaziv::Zaziv thing;
    thing.addInstance(
        LibZaziv::Instance(LibZaziv::Mesh::fromFileName(dir.write("cube.stl", cubeStl()), "cube"),
                           LibZaziv::Transform(), LibZaziv::Construction("plastic A")));
    const std::string archive = dir.filePath(name);
    thing.writeZaziv(archive);
    return archive;
}

// Parses a whole G-code text in one go. Each call has a parser of its own, so no position or mode
// carries over from one text to the next.
Toolpath read(const std::string& text) {
    layerscope::GcodeParser parser;
    parser.parse(text.data(), text.size());
    return parser.finish();
}

class StandinSliceTest : public testing::Test {
protected:
    void start(const char* slicer) {
        client.reset();
        standin = std::make_unique<testsupport::Standin>(
            standin::Scenario::fromJson(testsupport::parseJson(
                std::string(R"({"settings": {"job_step_ms": 10, "slicer": ")") + slicer + "\"}}")));
        client = std::make_unique<brindlex::Brindlex>();
        client->connectToDaemon(*standin->clientAddress());
    }

    // Slices the input with layer height 0.3, 25 % infill, 3 shells, the
    // left extruder at 230 degrees, the platform at 60, raft and supports.
    brindlex::Job slice(const std::string& input, const std::string& output) {
        brindlex::SlicerConfiguration config;
        config.setLayerHeight(0.3);
        config.setInfill(0.25);
        config.setShells(3);
        config.setExtruderTemperature(220);
        // Differs from the 220 above on purpose: a 230 in the output shows that the left
        // extruder's own temperature was used.
        config.setLeftExtruderTemperature(230);
        config.setExtruder(brindlex::SlicerConfiguration::LEFT);
        config.setHeatPlatform(true);
        config.setPlatformTemperature(60);
        config.setRaft(true);
        config.setSupports(true);
        const brindlex::Job::ID id = client->slice(brindlex::MachineName("Bench Corvela 2X"), input,
                                                   output, config, {"PLA"}, true);
        // Polls until the job with this id has stopped. A job not listed yet counts as not
        // stopped, so the wait goes on. A timeout is recorded as a failure but does not end the
        // test, and the caller still gets the job as it then stands.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            for (const brindlex::Job& job : client->jobs()) {
                if (job.id() == id) return job.state() == brindlex::STOPPED;
            }
            return false;
        }));
        // Asked for afresh after the wait, so that the conclusion and failure are those of the
        // stopped job.
        return client->jobFromID(id);
    }

    testsupport::TempDir dir{"standin-slice"};
    std::unique_ptr<testsupport::Standin> standin;
    std::unique_ptr<brindlex::Brindlex> client;
};

TEST_F(StandinSliceTest, ItsOwnGcodeFollowsTheLayerHeightAndShells) {
    start("builtin");
    const std::string output = dir.filePath("own.gcode");
    const brindlex::Job job = slice(dir.write("cube.stl", cubeStl()), output);
    EXPECT_EQ(job.conclusion(), brindlex::ENDED);
    const std::string text = testsupport::readFile(output);
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(text.rfind("; sliced by brindlex-standin from cube.stl\n", 0), 0u);
    EXPECT_NE(text.find("M104 S230 T0\n"), std::string::npos);
    EXPECT_NE(text.find("M140 S60\n"), std::string::npos);

    const Toolpath t = read(text);
    EXPECT_EQ(t.ignoredLineCount(), 0u);
    // The built-in G-code has ten layers whatever the height of the cube: 10 * 0.3 = 3 mm, not 20.
    // Asserted, because layers 0 and 9 are read next.
    ASSERT_EQ(t.layerCount(), 10u);
    EXPECT_NEAR(t.layer(0).z, 0.3f, 1e-5f);
    EXPECT_NEAR(t.layer(9).z, 3.0f, 1e-5f);
    EXPECT_NEAR(t.layer(9).height, 0.3f, 1e-5f);
    // Three walls of four sides in every layer.
    EXPECT_EQ(t.extrusionCount(), 10u * 3u * 4u);
}

TEST_F(StandinSliceTest, TheExternalSlicerGetsTheSettingsAsSeparateArguments) {
    // A program in prusa-slicer's place: it notes its arguments, one a line,
    // and writes a G-code of two layers where --output says.
    const std::string bin = dir.filePath("bin");
    ::mkdir(bin.c_str(), 0700);
    const std::string notes = dir.filePath("arguments.txt");
    // The loop over "$@" keeps each argument whole, spaces included. Shifting up to --output then
    // leaves the path in $2. With M83 extrusion is relative, so both E1 moves extrude, one at Z
    // 0.3 and one at Z 0.6.
    const std::string fake =
        dir.write("bin/prusa-slicer",
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                      notes +
                      "'\n"
                      "while [ \"$1\" != --output ]; do shift; done\n"
                      "printf 'G90\\nM83\\nG1 Z0.3\\nG1 X1 E1\\nG1 Z0.6\\nG1 X2 E1\\n' "
                      "> \"$2\"\n");
    ::chmod(fake.c_str(), 0700);
    testsupport::ScopedEnv env;
    // The test's folder comes first, so its program is found before an installed prusa-slicer.
    env.set("PATH", bin + ":/usr/bin:/bin");
    start("auto");

    // A thing archive: its mesh is handed over as an STL file of its own.
    const std::string archive = cubeArchive(dir, "scene with spaces.zaziv");
    const std::string output = dir.filePath("out.gcode");
    const brindlex::Job job = slice(archive, output);
    EXPECT_EQ(job.conclusion(), brindlex::ENDED);

    std::vector<std::string> args;
    std::ifstream in(notes);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    // Stops here if the program never ran or noted too little, since args[1] is read next.
    ASSERT_GE(args.size(), 2u);
    // The run's own folder.
    const std::string folder = args[1].substr(0, args[1].rfind('/'));
    // The run's folder is not known beforehand, so it is taken from the --datadir value. Infill
    // 0.25 becomes 25%, and both temperature pairs repeat one value for the first layer. The bed
    // corners lie evenly about the origin, 246 by 152 mm, which is why the centre is 0,0.
    // Everything after "--" is an input file, not an option.
    const std::vector<std::string> expected = {"--datadir",
                                               folder + "/settings",
                                               "--export-gcode",
                                               "--output",
                                               folder + "/out.gcode",
                                               "--layer-height",
                                               "0.3",
                                               "--fill-density",
                                               "25%",
                                               "--perimeters",
                                               "3",
                                               "--temperature",
                                               "230",
                                               "--first-layer-temperature",
                                               "230",
                                               "--bed-temperature",
                                               "60",
                                               "--first-layer-bed-temperature",
                                               "60",
                                               "--raft-layers",
                                               "2",
                                               "--bed-shape",
                                               "-123x-76,123x-76,123x76,-123x76",
                                               "--max-print-height",
                                               "155",
                                               "--center",
                                               "0,0",
                                               "--support-material",
                                               "--",
                                               folder + "/mesh0.stl"};
    EXPECT_EQ(args, expected);
    // The run's folder goes with the job.
    EXPECT_NE(::access(folder.c_str(), F_OK), 0);

    const std::string text = testsupport::readFile(output);
    // The first line names the input without its folder, but the slicer by its full path.
    EXPECT_EQ(
        text.rfind("; sliced by brindlex-standin from scene with spaces.zaziv with " + fake + "\n",
                   0),
        0u);
    const Toolpath t = read(text);
    EXPECT_EQ(t.layerCount(), 2u);
    EXPECT_EQ(t.extrusionCount(), 2u);
}

TEST_F(StandinSliceTest, AFailingExternalSlicerFailsTheJobWithWhatItSaid) {
    const std::string bin = dir.filePath("bin");
    ::mkdir(bin.c_str(), 0700);
    const std::string fake = dir.write(
        "bin/prusa-slicer", "#!/bin/sh\necho 'Objects could not fit on the bed' >&2\nexit 3\n");
    ::chmod(fake.c_str(), 0700);
    testsupport::ScopedEnv env;
    env.set("PATH", bin + ":/usr/bin:/bin");
    start("auto");
    const std::string output = dir.filePath("out.gcode");
    const brindlex::Job job = slice(dir.write("cube.stl", cubeStl()), output);
    EXPECT_EQ(job.conclusion(), brindlex::FAILED);
    // The exit code ends up in the exception and the error output, unchanged, in the slicer log.
    EXPECT_EQ(job.failure().exception, "prusa-slicer failed with exit code 3");
    EXPECT_EQ(job.failure().slicerlog, "Objects could not fit on the bed\n");
    EXPECT_NE(::access(output.c_str(), F_OK), 0);
}

TEST_F(StandinSliceTest, WithoutMeshesOrWithoutTheSlicerItWritesItsOwn) {
    struct Case {
        const char* name;
        std::string path;  // PATH while slicing
        const char* input;
        std::string inputText;
        const char* note;
    };
    const std::string bin = dir.filePath("bin");
    ::mkdir(bin.c_str(), 0700);
    // If this program were run, its exit code would fail the job, as in the test above; a job that
    // ends well shows it was passed over.
    const std::string fake = dir.write("bin/prusa-slicer", "#!/bin/sh\nexit 9\n");
    ::chmod(fake.c_str(), 0700);
    // An empty folder as the whole PATH hides any prusa-slicer installed on the machine.
    const std::string none = dir.filePath("empty");
    ::mkdir(none.c_str(), 0700);
    const Case cases[] = {
        {"no slicer", none, "cube.stl", cubeStl(),
         "; the stand-in's own toolpath: prusa-slicer is not installed\n"},
        {"no meshes", bin + ":/usr/bin", "scene.zaziv", "not a zip file",
         "holds no mesh that prusa-slicer reads\n"},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnv env;
        env.set("PATH", c.path);
        start("auto");
        const std::string output = dir.filePath("out.gcode");
        const brindlex::Job job = slice(dir.write(c.input, c.inputText), output);
        EXPECT_EQ(job.conclusion(), brindlex::ENDED) << c.name;
        const std::string text = testsupport::readFile(output);
        EXPECT_NE(text.find(c.note), std::string::npos) << c.name << ": " << text.substr(0, 200);
        EXPECT_EQ(read(text).layerCount(), 10u) << c.name;
    }
}

TEST_F(StandinSliceTest, TheHelpSaysWhichSlicerItUses) {
    const std::string bin = dir.filePath("bin");
    ::mkdir(bin.c_str(), 0700);
    const std::string fake = dir.write("bin/prusa-slicer", "#!/bin/sh\n");
    ::chmod(fake.c_str(), 0700);
    {
        testsupport::ScopedEnv env;
        env.set("PATH", bin);
        EXPECT_NE(standin::helpText().find("slice runs prusa-slicer, found at " + fake + ", on"),
                  std::string::npos);
    }
    {
        testsupport::ScopedEnv env;
        // The first entry is a folder that was never made and the second is a relative path;
        // neither may yield a slicer.
        env.set("PATH", dir.filePath("nothing") + ":relative/bin");
        EXPECT_NE(standin::helpText().find("slice writes a small G-code of the stand-in's own: "
                                           "prusa-slicer is not\n  installed"),
                  std::string::npos);
    }
}

// With prusa-slicer itself: a cube sliced for real, centred on the plate.
TEST_F(StandinSliceTest, PrusaSlicerSlicesAThingForTheReader) {
    // Looks in the same place that PATH names first below, so the test is skipped exactly where
    // that program cannot be run.
    if (::access("/usr/bin/prusa-slicer", X_OK) != 0) {
        GTEST_SKIP() << "prusa-slicer is not installed";
    }
    testsupport::ScopedEnv env;
    env.set("PATH", "/usr/bin:/bin");
    start("auto");
    const std::string archive = cubeArchive(dir, "cube.zaziv");
    const std::string output = dir.filePath("cube.gcode");
    const brindlex::Job job = slice(archive, output);
    ASSERT_EQ(job.conclusion(), brindlex::ENDED) << job.failure().exception << "\n"
                                                 << job.failure().slicerlog;
    const Toolpath t = read(testsupport::readFile(output));
    EXPECT_EQ(t.ignoredLineCount(), 0u);
    EXPECT_GT(t.extrusionCount(), 1000u);
    // Two raft layers, then 0.3 mm layers up to the cube's top.
    ASSERT_GT(t.layerCount(), 60u);
    // The layer count was asserted above, so the subtraction cannot wrap round. The cube alone
    // takes about 20 / 0.3 = 66 layers.
    const layerscope::ToolpathLayer& top = t.layer(t.layerCount() - 1);
    EXPECT_NEAR(top.height, 0.3f, 1e-3f);
    // The raft lifts the cube, so its top must lie above 20 mm, though by less than 2.
    EXPECT_GT(top.z, 20.0f);
    EXPECT_LT(top.z, 22.0f);
    // Centred on the plate, whose middle is the origin.
    float lowX = 1e9f, highX = -1e9f;
    for (size_t i = 0; i < t.pointCount(); ++i) {
        // Travel moves are left out, as they may reach far beyond the printed part and would shift
        // the middle.
        if (!t.point(i).extrudes()) continue;
        lowX = std::min(lowX, t.point(i).x);
        highX = std::max(highX, t.point(i).x);
    }
    // The cube's own middle is at x = 10, so an uncentred print would miss this 3 mm tolerance.
    EXPECT_NEAR((lowX + highX) / 2, 0.0f, 3.0f);
    // Leaves room for what is printed around the 20 mm cube, such as the raft.
    EXPECT_LT(highX - lowX, 80.0f);
}

}  // namespace
