// The G-code reader: what a fragment of G-code prints, read whole, in two
// pieces split anywhere, and through the file reader's worker threads.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <testsupport/temp_dir.h>
#include <testsupport/wait.h>

#include "gcode_reading.h"
#include "layerscope/gcode_file.h"
#include "layerscope/gcode_loader.h"
#include "layerscope/gcode_parser.h"
#include "layerscope/toolpath.h"

namespace {

using layerscope::GcodeParser;
using layerscope::Toolpath;
using layerscope::ToolpathPoint;

// "(x y z)" for a travel point, "T<extruder>(x y z)" for a printed one.
std::string points(const Toolpath& t) {
    // %g rounds to six significant digits, which hides the small error that float storage adds to
    // values such as 0.2.
    std::string text;
    char buf[128];
    for (size_t i = 0; i < t.pointCount(); ++i) {
        const ToolpathPoint& p = t.point(i);
        if (p.extrudes()) {
            std::snprintf(buf, sizeof buf, "T%d(%g %g %g)", p.extruder(), p.x, p.y, p.z);
        } else {
            std::snprintf(buf, sizeof buf, "(%g %g %g)", p.x, p.y, p.z);
        }
        if (!text.empty()) text += ' ';
        text += buf;
    }
    return text;
}

// "z/height" per layer, then the layer's first point: "0.2/0.2@0".
std::string layers(const Toolpath& t) {
    std::string text;
    char buf[96];
    for (size_t i = 0; i < t.layerCount(); ++i) {
        const layerscope::ToolpathLayer& l = t.layer(i);
        std::snprintf(buf, sizeof buf, "%g/%g@%u", l.z, l.height, unsigned(l.firstPoint));
        if (!text.empty()) text += ' ';
        text += buf;
    }
    return text;
}

// Everything a toolpath holds, for comparing two readings.
std::string everything(const Toolpath& t) {
    // One string for the whole toolpath lets a single comparison cover it, and a failed one prints
    // both readings.
    return points(t) + " | " + layers(t) + " | lines " + std::to_string(t.lineCount()) +
           ", ignored " + std::to_string(t.ignoredLineCount()) + ", extrusions " +
           std::to_string(t.extrusionCount()) + ", extruders " + std::to_string(t.extrudersUsed());
}

Toolpath parse(const std::string& text) {
    GcodeParser parser;
    parser.parse(text.data(), text.size());
    return parser.finish();
}

// Pieces end wherever the size falls, also inside a number, so the parser has to carry the
// unfinished line from one parse() to the next. pieceSize must be above 0, or the loop would not
// advance.
Toolpath parseInPieces(const std::string& text, size_t pieceSize) {
    GcodeParser parser;
    for (size_t at = 0; at < text.size(); at += pieceSize) {
        parser.parse(text.data() + at, std::min(pieceSize, text.size() - at));
    }
    return parser.finish();
}

// Sets the piece size and the number of workers by hand, so that even a text of a few lines
// crosses many borders. The callers take 0 workers for a reading in order. No progress function
// and no cancel flag are passed, so the reading runs to the end of the file.
Toolpath readFile(const std::string& path, size_t pieceSize, unsigned workers) {
    layerscope::PieceReading reading;
    reading.pieceSize = pieceSize;
    reading.workers = workers;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    Toolpath t = layerscope::readGcodeDescriptor(fd, path, reading, {}, nullptr);
    ::close(fd);
    return t;
}

// A text with what it must give, in the formats of points() and layers(). `lines` counts every
// line, also those that print nothing, and `ignored` those left out for their length or for
// coordinates out of reach. The text is a std::string because some are put together at run time.
struct Fragment {
    const char* name;
    std::string gcode;
    const char* points;
    const char* layers;
    size_t lines;
    size_t ignored;
};

// digits(3) is "100". n must be at least 1, since n - 1 would wrap around for 0. digits(400)
// stands for 10 to the 399th, more than a double can hold.
std::string digits(size_t n) { return "1" + std::string(n - 1, '0'); }

// A travel move leaves a point only where a printed line starts, so several in a row show up as
// one. In the row on absolute extrusion E goes 1, 1, 0.5, 1.5: X5 and X8 print because E grows,
// while X6 and X7 are travels, and only (7 0 0.2) is kept as the start of the last line. A line
// that goes on from a printed one shares its end point and adds no start.
const std::vector<Fragment>& fragments() {
    // A line left out must leave the position alone. In the row on relative moves X reaches
    // 9000000, the next 2000000 would make 11000000 and is left out, and -8999999 then leads to 1
    // and not to 2000001. The number after @ is the layer's first point: in the row on lifts the
    // second layer begins with its start point, number 4, while in the row on a rising line it
    // begins with the printed point itself, number 2.
    static const std::vector<Fragment> table = {
        {"absolute positioning", "G90\nG1 Z0.2\nG1 X10 Y0 E1\nG1 X10 Y10 E2\n",
         "(0 0 0.2) T0(10 0 0.2) T0(10 10 0.2)", "0.2/0.2@0", 4, 0},
        {"relative positioning moves E relatively too",
         "G91\nG1 Z0.2\nG1 X10 E1\nG1 Y10 E1\nG1 X-5 E-1\n", "(0 0 0.2) T0(10 0 0.2) T0(10 10 0.2)",
         "0.2/0.2@0", 5, 0},
        {"back to absolute positioning", "G91\nG1 X5\nG90\nG1 Z0.2\nG1 X10 E1\n",
         "(5 0 0.2) T0(10 0 0.2)", "0.2/0.2@0", 5, 0},
        {"relative extrusion alone",
         "G90\nM83\nG1 Z0.3\nG1 X5 Y5 E0.5\nG1 X6 Y5 E0.5\nG1 X7 Y5 E0\n",
         "(0 0 0.3) T0(5 5 0.3) T0(6 5 0.3)", "0.3/0.3@0", 6, 0},
        {"absolute extrusion: only a growing E prints",
         "M83\nM82\nG1 Z0.2\nG1 X5 E1\nG1 X6 E1\nG1 X7 E0.5\nG1 X8 E1.5\n",
         "(0 0 0.2) T0(5 0 0.2) (7 0 0.2) T0(8 0 0.2)", "0.2/0.2@0", 7, 0},
        {"G92 E0 starts the extrusion count again", "M82\nG1 Z0.2\nG1 X5 E3\nG92 E0\nG1 X6 E1\n",
         "(0 0 0.2) T0(5 0 0.2) T0(6 0 0.2)", "0.2/0.2@0", 5, 0},
        {"G92 moves the origin", "G1 Z0.2\nG92 X100 Y100\nG1 X110 E1\n",
         "(100 100 0.2) T0(110 100 0.2)", "0.2/0.2@0", 3, 0},
        {"G92 alone zeroes every axis", "G1 Z0.2\nG1 X5 E4\nG92\nG1 Z0.2\nG1 X1 E1\n",
         "(0 0 0.2) T0(5 0 0.2) (0 0 0.2) T0(1 0 0.2)", "0.2/0.2@0", 5, 0},
        {"G92.1 is another command", "G1 Z0.2\nG92.1 X50\nG1 X5 E1\n", "(0 0 0.2) T0(5 0 0.2)",
         "0.2/0.2@0", 3, 0},
        {"priming and retracting in place print nothing", "G1 Z0.2\nG1\nG1 E-2\nG1 E5\nG1 X1 E6\n",
         "(0 0 0.2) T0(1 0 0.2)", "0.2/0.2@0", 5, 0},
        {"tool changes", "G1 Z0.2\nT1\nG1 X5 E1\nM104 T0 S200\nG1 X6 E2\nT0\nG1 X7 E3\n",
         "(0 0 0.2) T1(5 0 0.2) T1(6 0 0.2) T0(7 0 0.2)", "0.2/0.2@0", 7, 0},
        {"a tool these printers lack changes nothing", "T1\nT2\nG1 Z0.2\nG1 X5 E1\n",
         "(0 0 0.2) T1(5 0 0.2)", "0.2/0.2@0", 4, 0},
        {"layers by Z, lifts between prints start none",
         "G1 Z0.2\nG1 X5 E1\nG1 Z0.6\nG1 X0\nG1 Z0.2\nG1 X5 Y5 E2\nG1 Z0.4\nG1 X0 Y0 E3\n",
         "(0 0 0.2) T0(5 0 0.2) (0 0 0.2) T0(5 5 0.2) (5 5 0.4) T0(0 0 0.4)", "0.2/0.2@0 0.4/0.2@4",
         8, 0},
        {"printing downwards gives a negative height", "G1 Z1\nG1 X5 E1\nG1 Z0.5\nG1 X0 E2\n",
         "(0 0 1) T0(5 0 1) (5 0 0.5) T0(0 0 0.5)", "1/1@0 0.5/-0.5@2", 4, 0},
        {"a rising printed line is a layer of its own", "G1 X1 Z0.2 E1\nG1 X2 Z0.3 E2\n",
         "(0 0 0) T0(1 0 0.2) T0(2 0 0.3)", "0.2/0.2@0 0.3/0.1@2", 2, 0},
        {"comments, line numbers and checksums",
         "N10 G1 Z0.2*33\n; G1 X100 E5\nG1 X5 (G1 X99) E1 ; X77\nN11 G1 X6 E2*12 X88\n(X3 E9)\n",
         "(0 0 0.2) T0(5 0 0.2) T0(6 0 0.2)", "0.2/0.2@0", 5, 0},
        {"lower case, signs, bare points and no spaces", "g1z0.2\ng1x5e1\nG1X-5.5Y.5E+2\nG1X7.E3\n",
         "(0 0 0.2) T0(5 0 0.2) T0(-5.5 0.5 0.2) T0(7 0.5 0.2)", "0.2/0.2@0", 4, 0},
        {"E after a number is the extruder axis, not an exponent", "G1 Z0.2\nG1 X1e3\n",
         "(0 0 0.2) T0(1 0 0.2)", "0.2/0.2@0", 2, 0},
        {"words without a number are skipped", "G1 Z0.2\nG1 XNaN YINF E1\nG1 X2 E2\nG1 X- Y. E3\n",
         "(0 0 0.2) T0(2 0 0.2)", "0.2/0.2@0", 4, 0},
        {"coordinates out of reach are left out",
         "G1 Z0.2\nG1 X" + digits(400) + " E1\nG1 Y20000000 E1\nG1 X5 E1\n",
         "(0 0 0.2) T0(5 0 0.2)", "0.2/0.2@0", 4, 2},
        {"relative moves that run out of reach are left out",
         "G91\nG1 X9000000\nG1 X2000000\nG1 X-8999999 Z0.2\nG1 X1 E1\n", "(1 0 0.2) T0(2 0 0.2)",
         "0.2/0.2@0", 5, 1},
        {"tiny fractions and long digit runs",
         "G1 Z0." + std::string(1000, '0') + "1\nG1 X5.0000000000000000000000001 Y0" +
             std::string(30, '0') + "3 E1\n",
         "(0 0 0) T0(5 3 0)", "0/0@0", 2, 0},
        {"CR LF line ends", "G1 Z0.2\r\nG1 X5 E1\r\n", "(0 0 0.2) T0(5 0 0.2)", "0.2/0.2@0", 2, 0},
        {"last line without a line end", "G1 Z0.2\nG1 X5 E1", "(0 0 0.2) T0(5 0 0.2)", "0.2/0.2@0",
         2, 0},
        {"a line too long is left out whole",
         "G1 Z0.2\nG1 X5 E1 ;" + std::string(GcodeParser::kMaxLineLength, 'x') + "\nG1 X6 E2\n",
         "(0 0 0.2) T0(6 0 0.2)", "0.2/0.2@0", 3, 1},
        {"nothing", "", "", "", 0, 0},
    };
    return table;
}

// The only test that holds the table's expected texts against a reading; the next two compare with
// parse() and so rest on this one.
TEST(GcodeReaderTest, FragmentsReadWhole) {
    for (const Fragment& f : fragments()) {
        const Toolpath t = parse(f.gcode);
        EXPECT_EQ(points(t), f.points) << f.name;
        EXPECT_EQ(layers(t), f.layers) << f.name;
        EXPECT_EQ(t.lineCount(), f.lines) << f.name;
        EXPECT_EQ(t.ignoredLineCount(), f.ignored) << f.name;
    }
}

TEST(GcodeReaderTest, FragmentsReadTheSameInTwoPiecesSplitAnywhere) {
    for (const Fragment& f : fragments()) {
        // Every cut reads the whole text again, so the work grows with the square of its length.
        if (f.gcode.size() > 2000) continue;  // the long ones below
        const std::string whole = everything(parse(f.gcode));
        // Cuts at 0 and at the full size are included, so an empty piece is tried on either side.
        for (size_t cut = 0; cut <= f.gcode.size(); ++cut) {
            GcodeParser parser;
            parser.parse(f.gcode.data(), cut);
            parser.parse(f.gcode.data() + cut, f.gcode.size() - cut);
            ASSERT_EQ(everything(parser.finish()), whole) << f.name << ", cut at " << cut;
        }
    }
}

TEST(GcodeReaderTest, FragmentsReadTheSameThroughTheWorkerThreads) {
    testsupport::TempDir dir("layerscope");
    for (const Fragment& f : fragments()) {
        const std::string path = dir.write("fragment.gcode", f.gcode);
        const std::string whole = everything(parse(f.gcode));
        // Pieces of 1 byte spread each command over several pieces, while 4096 bytes take a short
        // fragment whole.
        for (size_t pieceSize : {size_t(1), size_t(3), size_t(16), size_t(4096)}) {
            // Every piece reads as far as a line may be long.
            if (pieceSize < 4096 && f.gcode.size() > 2000) continue;
            EXPECT_EQ(everything(readFile(path, pieceSize, 3)), whole)
                << f.name << ", pieces of " << pieceSize;
        }
        EXPECT_EQ(everything(readFile(path, 7, 0)), whole) << f.name << ", in order";
    }
}

TEST(GcodeReaderTest, CountsPrintedLinesAndTheExtrudersThatMadeThem) {
    // T1 prints to X5 and T0 to X6. The move to X7 lowers E from 2 to 1 and is a travel, and the
    // move after the lift prints again, which makes three printed lines in two layers.
    const Toolpath both = parse(
        "G1 Z0.2\nT1\nG1 X5 E1\nT0\nG1 X6 E2\nG1 X7 E1\nG1 Z0.4\n"
        "G1 X5 E3\n");
    EXPECT_EQ(both.extrusionCount(), 3u);
    // A set of bits: 1 for T0 and 2 for T1, so both together give 3.
    EXPECT_EQ(both.extrudersUsed(), 3u);
    ASSERT_EQ(both.layerCount(), 2u);
    // The second layer starts with where the nozzle was lowered to.
    EXPECT_EQ(both.layerEnd(0), 3u);
    // layerEnd() is one past the layer's last point: the first layer has points 0 to 2, the second
    // 3 and 4.
    EXPECT_EQ(both.layerEnd(1), 5u);
    EXPECT_EQ(points(both), "(0 0 0.2) T1(5 0 0.2) T0(6 0 0.2) (7 0 0.4) T0(5 0 0.4)");

    EXPECT_EQ(parse("T1\nG1 Z0.2\nG1 X5 E1\n").extrudersUsed(), 2u);
    EXPECT_EQ(parse("G1 Z0.2\nG1 X5 E1\n").extrudersUsed(), 1u);
    // A tool that is selected but never prints is not counted as used.
    EXPECT_EQ(parse("T1\nG1 Z0.2\nG1 X5\n").extrudersUsed(), 0u);
}

// What a typical slicer writes: perimeters over a few layers with lifts,
// retractions, comments, a tool change and a long comment line.
std::string sampleFile() {
    // M82 makes E absolute, so the numbers written must keep growing for the lines to print.
    std::string text = "; sample\nG21\nG90\nM82\nM104 S210 T0\nG28\nG92 E0\n";
    char line[160];
    double e = 0;
    for (int layer = 0; layer < 40; ++layer) {
        // The heights run from 0.20 to 8.00 in steps of 0.20.
        const double z = 0.2 + 0.2 * layer;
        std::snprintf(line, sizeof line, ";LAYER:%d\nG0 F9000 X5 Y5 Z%.2f\n", layer, z);
        text += line;
        if (layer == 20) {
            text += "T1\nG92 E0\n";
            // Goes together with the G92 E0 just written. By now E has reached 20 * 60 * 0.0417 =
            // 50.04, and without the G92 lines that start again at 0.0417 would count as travels.
            e = 0;
        }
        for (int i = 0; i < 60; ++i) {
            e += 0.0417;
            // X moves on by 7 steps modulo 50 from one i to the next, so neighbouring lines never
            // end at the same place and each of the 60 has a length. For i = 8, 56 % 50 = 6 gives
            // X 15.4 and 104 % 50 = 4 gives Y 12.8.
            std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f E%.5f%s\n", 10 + (i * 7) % 50 * 0.9,
                          10 + (i * 13) % 50 * 0.7, e, i % 9 == 0 ? " ; perimeter" : "");
            text += line;
            if (i % 17 == 0) {
                // Retract, lift, travel, lower.
                std::snprintf(line, sizeof line, "G1 E%.5f\nG1 Z%.2f\nG1 X20 Y20\nG1 Z%.2f\n",
                              e - 1, z + 0.4, z);
                text += line;
            }
        }
        // Layers 3, 10, 17, 24, 31 and 38 get a comment of 9000 letters. It is longer than pieces
        // of 1000 or 4093 bytes, so some of those pieces hold no line end at all.
        if (layer % 7 == 3) text += ";" + std::string(9000, 'b') + "\n";
    }
    return text;
}

TEST(GcodeReaderTest, AFileReadsTheSameInAnyPiecesAndByAnyNumberOfWorkers) {
    testsupport::TempDir dir("layerscope");
    const std::string text = sampleFile();
    const std::string path = dir.write("sample.gcode", text);
    const Toolpath reference = parse(text);
    // The reference is checked by itself first: 40 layers of 60 lines, with nothing added by lifts
    // and retractions. The comparisons below only show that readings agree.
    EXPECT_EQ(reference.layerCount(), 40u);
    EXPECT_EQ(reference.extrusionCount(), 40u * 60u);
    EXPECT_EQ(reference.extrudersUsed(), 3u);
    const std::string whole = everything(reference);
    for (size_t pieceSize : {size_t(1000), size_t(4093), size_t(65536)}) {
        EXPECT_EQ(everything(parseInPieces(text, pieceSize)), whole) << pieceSize;
        for (unsigned workers : {0u, 1u, 4u}) {
            EXPECT_EQ(everything(readFile(path, pieceSize, workers)), whole)
                << pieceSize << " bytes, " << workers << " workers";
        }
    }
    // Once more through the function that opens the file itself and takes no piece size or worker
    // count.
    EXPECT_EQ(everything(layerscope::readGcodeFile(path)), whole);
}

// Files whose pieces depend on the pieces before them: the worker threads
// build what a piece prints from where its own lines settle the nozzle, and
// the result must be what one thread reading in order makes.
struct TrickyFile {
    // Unlike a Fragment it holds no expected result: the reading in order serves as the reference.
    const char* name;
    std::string gcode;
};

// `count` copies of a line whose "%d" takes 0, 1, 2, ...
std::string repeated(const char* format, int count, int from = 0) {
    std::string text;
    char line[256];
    for (int i = from; i < from + count; ++i) {
        // Every %d in a line takes the same number. It is passed four times, so a format may hold
        // up to four, and printf ignores those left over. With `from` 100 and `count` 40 the
        // numbers run from 100 to 139. A line must fit into the 256 bytes of the buffer, its
        // closing zero included.
        std::snprintf(line, sizeof line, format, i, i, i, i);
        text += line;
    }
    return text;
}

// Each text leaves open something that a piece cannot know from its own lines: the position after
// relative moves, the E count before a G92, the tool, the positioning modes or the height of the
// layer begun earlier. The runs are long enough for small pieces to begin and end inside them.
const std::vector<TrickyFile>& trickyFiles() {
    // In the row on the tolerance the heights are 0.2, 0.20005, 0.20011 and 0.2 again. 0.20011 is
    // 0.00006 from the line before it but 0.00011 from the first height, so it matters which
    // height a piece compares with when it is joined. In the row on unusable coordinates E is set
    // to 9999999 and a relative move then adds 2, which tries the reach on E and not only on X and
    // Y.
    static const std::vector<TrickyFile> table = {
        {"absolute moves that settle every piece at once",
         repeated("G1 X%d Y1 Z0.2 E%d\n", 60) + repeated("G1 X%d Y2 Z0.4 E%d\n", 60, 60)},
        {"relative moves across the borders", "G1 X0 Y0 Z0.2 E0\nG91\n" +
                                                  repeated("G1 X1 Y0.5 E0.1\n", 80) + "G90\n" +
                                                  repeated("G1 X%d Y3 Z0.2 E%d\n", 40, 100)},
        {"relative extrusion all along", "M83\nG1 Z0.2\n" + repeated("G1 X%d Y%d E0.2\n", 80) +
                                             "M82\n" + repeated("G1 X%d Y1 Z0.2 E%d\n", 40)},
        {"modes that change in the middle", repeated("G1 X%d Y1 Z0.2 E%d\n", 30) + "M83\n" +
                                                repeated("G1 X%d Y2 Z0.2 E1\n", 30) + "G91\n" +
                                                repeated("G1 X1 E1\n", 30) + "G90\nM82\n" +
                                                repeated("G1 X%d Y3 Z0.2 E%d\n", 30, 500)},
        {"G92 resets", repeated("G1 X%d Y1 Z0.2 E%d\n", 20) + "G92 E0\n" +
                           repeated("G1 X%d Y1 E%d\n", 20) + "G92 X100 Y100\n" +
                           repeated("G1 X%d E%d\n", 20, 100) + "G92\n" +
                           repeated("G1 Y%d E%d\n", 20, 1) + "G92 X" + digits(400) + "\n" +
                           repeated("G1 X%d Y1 Z0.2 E%d\n", 20, 200)},
        {"tool changes, the file starting on the second tool",
         "T1\n" + repeated("G1 X%d Y1 Z0.2 E%d\n", 40) + "T0\n" +
             repeated("G1 X%d Y2 Z0.2 E%d\n", 40, 40) + "T1\nM104 T0 S200\n" +
             repeated("G1 X%d Y3 Z0.2 E%d\n", 40, 80) + "T0\nT1\nG1 X0 Y0\n" +
             repeated("G1 X%d Y4 E%d\n", 40, 120)},
        {"the second tool alone", "T1\n" + repeated("G1 X%d Y1 Z0.2 E%d\n", 60)},
        {"a layer to every line, and lifts between prints",
         repeated("G1 X%d Y1 Z0.%d E%d\n", 9, 1) +
             repeated("G1 Z5\nG1 X%d Y2\nG1 Z0.9\nG1 X1 E%d\n", 20, 10)},
        {"layers that differ by less than the tolerance",
         repeated("G1 X%d Y1 Z0.2 E%d\n", 30) + repeated("G1 X%d Y1 Z0.20005 E%d\n", 30, 30) +
             repeated("G1 X%d Y1 Z0.20011 E%d\n", 30, 60) +
             repeated("G1 X%d Y1 Z0.2 E%d\n", 30, 90)},
        {"printing downwards",
         repeated("G1 X%d Y1 Z9.%d E%d\n", 9, 1) + repeated("G1 X%d Y1 Z3 E%d\n", 40, 20)},
        {"travels, retractions and restarts between prints",
         repeated("G1 X%d Y1 Z0.2 E%d\nG1 E0.5\nG0 X0 Y0\nG1 E%d\nG1 X2 Y2 E%d\n", 40, 2)},
        {"unusable coordinates",
         repeated("G1 X%d Y1 Z0.2 E%d\n", 20) + "G1 X" + digits(400) + " E30\nG1 Y20000000 E31\n" +
             "G91\nG1 X9000000\nG1 X2000000\nG90\n" + repeated("G1 X%d Y1 Z0.2 E%d\n", 20, 40) +
             "G92 E9999999\nG91\nG1 X1 E2\nG90\n" + repeated("G1 X%d Y1 Z0.2 E%d\n", 20, 60)},
        {"CR LF line ends and no line end at the last line",
         repeated("G1 X%d Y1 Z0.2 E%d\r\n", 60) + "G1 X70 Y1 Z0.2 E70"},
        {"lines too long and pieces without a line of their own",
         repeated("G1 X%d Y1 Z0.2 E%d\n", 20) + ";" +
             std::string(GcodeParser::kMaxLineLength, 'x') + "\n" +
             repeated("G1 X%d Y1 Z0.2 E%d\n", 20, 20) + ";" + std::string(9000, 'y') +
             "\nG1 X99 Y9 E99\n" + repeated("G1 X%d Y2 Z0.2 E%d\n", 20, 100)},
    };
    return table;
}

TEST(GcodeReaderTest, TrickyFilesReadInTinyPiecesBySeveralWorkersAsInOrder) {
    testsupport::TempDir dir("layerscope");
    for (const TrickyFile& f : trickyFiles()) {
        const std::string path = dir.write("tricky.gcode", f.gcode);
        const std::string inOrder = everything(readFile(path, 7, 0));
        // Checked before the workers come in, so that a failure here points to the reading in
        // pieces and one below to the threads.
        EXPECT_EQ(inOrder, everything(parse(f.gcode))) << f.name;
        const bool longLines = f.gcode.size() > GcodeParser::kMaxLineLength;
        // A move such as "G1 X5 Y1 Z0.2 E5" has 16 characters, so pieces of 3 and 13 bytes cannot
        // hold it whole.
        for (size_t pieceSize : {3, 13, 64, 300, 4096}) {
            // Every piece reads as far as a line may be long.
            if (longLines && pieceSize < 4096) continue;
            // A single worker still builds pieces apart from each other and joins them, without
            // several pieces being built at once.
            for (unsigned workers : {1u, 3u, 5u}) {
                ASSERT_EQ(everything(readFile(path, pieceSize, workers)), inOrder)
                    << f.name << ", pieces of " << pieceSize << ", " << workers << " workers";
            }
        }
    }
}

// Lines drawn at random from what makes the pieces' building hard: moves
// with some or all axes, both positioning modes, G92, tool changes, heights
// within the layer tolerance, coordinates out of reach.
std::string randomGcode(std::mt19937& random, int lines) {
    // The kind starting with X1 gives values from 10000000 to 149000000. The one with Z0.2000
    // stays between 0.2 and 0.20009, close enough to try the layer tolerance. Each has at most
    // five %d, as many as the snprintf call below passes.
    static const char* const kinds[] = {
        "G1 X%d.%d Y%d Z0.2 E%d\n",
        "G1 X%d Y%d.5 E%d.%d\n",
        "G0 X%d Y%d\n",
        "G1 Z0.%d\n",
        "G1 Z0.2000%d\n",
        "G1 E-%d.%d\n",
        "G91\n",
        "G90\n",
        "M83\n",
        "M82\n",
        "G92 E%d\n",
        "G92\n",
        "G92 X%d Y%d\n",
        "T1\n",
        "T0\n",
        "G1 X1%d000000 E%d\n",
        "; comment %d\n",
        "G1 X%d Y%d Z%d.%d E%d\r\n",
    };
    std::string text;
    char line[128];
    for (int i = 0; i < lines; ++i) {
        const char* kind = kinds[random() % (sizeof kinds / sizeof *kinds)];
        // The first number stays below 50, the second below 10 and the last below 9, so positions
        // repeat often and E falls about as readily as it grows. That mixes printed lines, travels
        // and moves in place.
        std::snprintf(line, sizeof line, kind, int(random() % 50), int(random() % 10),
                      int(random() % 50), int(random() % 90), int(random() % 9));
        text += line;
    }
    return text;
}

TEST(GcodeReaderTest, RandomFilesReadInPiecesBySeveralWorkersAsInOrder) {
    testsupport::TempDir dir("layerscope");
    // A fixed seed makes a failure come back on the next run.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        const std::string text = randomGcode(random, 150);
        const std::string path = dir.write("random.gcode", text);
        const std::string inOrder = everything(parse(text));
        for (size_t pieceSize : {3, 17, 90, 700}) {
            // The text itself is part of the message, so that a failing file can be taken over as
            // a case of its own.
            ASSERT_EQ(everything(readFile(path, pieceSize, 4)), inOrder)
                << "round " << round << ", pieces of " << pieceSize << ":\n"
                << text;
        }
    }
}

TEST(GcodeReaderTest, ReportsProgressUpToTheFileSizeAndStopsWhenCancelled) {
    testsupport::TempDir dir("layerscope");
    const std::string text = sampleFile();
    const std::string path = dir.write("sample.gcode", text);
    for (unsigned workers : {0u, 2u}) {
        layerscope::PieceReading reading;
        // Small pieces give many progress calls, which the checks on their order need.
        reading.pieceSize = 1000;
        reading.workers = workers;
        std::vector<std::pair<uint64_t, uint64_t>> calls;
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        layerscope::readGcodeDescriptor(
            fd, path, reading,
            [&](uint64_t done, uint64_t total) { calls.emplace_back(done, total); }, nullptr);
        ASSERT_FALSE(calls.empty());
        // Strictly growing: no piece may be reported twice or ahead of an earlier one, also when
        // workers finish out of order.
        for (size_t i = 1; i < calls.size(); ++i) EXPECT_GT(calls[i].first, calls[i - 1].first);
        EXPECT_EQ(calls.back(), std::make_pair(uint64_t(text.size()), uint64_t(text.size())));

        // Set from within the first progress call, when some lines have been read but most of the
        // file is still ahead. It is atomic because worker threads may look at it meanwhile.
        std::atomic<bool> cancel{false};
        ::lseek(fd, 0, SEEK_SET);
        const Toolpath part = layerscope::readGcodeDescriptor(
            fd, path, reading, [&](uint64_t, uint64_t) { cancel = true; }, &cancel);
        ::close(fd);
        // Cancelling throws nothing: the lines read so far come back as a toolpath. The limit of a
        // tenth leaves room for pieces already under way when the flag is set.
        EXPECT_GT(part.lineCount(), 0u) << workers;
        EXPECT_LT(part.lineCount(), parse(text).lineCount() / 10) << workers;
    }
}

TEST(GcodeReaderTest, FilesThatCannotBeReadSaySo) {
    testsupport::TempDir dir("layerscope");
    const std::string missing = dir.filePath("missing.gcode");
    // Caught by hand instead of with EXPECT_THROW, because the message counts too: it must name
    // the path and the system's reason. ADD_FAILURE() covers the case that nothing is thrown.
    try {
        layerscope::readGcodeFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read " + missing + ": No such file or directory");
    }
    try {
        // Linux lets a directory be opened for reading, so this error can only be found after
        // open(), unlike the one for the missing file.
        layerscope::readGcodeFile(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read " + dir.path() + ": Is a directory");
    }
}

TEST(GcodeReaderTest, TheLoaderHandsOverTheToolpathOrTheErrorOnItsThread) {
    testsupport::TempDir dir("layerscope");
    const std::string path = dir.write("sample.gcode", sampleFile());
    // Written by the callbacks on the loaders' threads. The toolpath and the error are plain
    // members, so the test may read them only after it has seen `calls` above 0.
    struct Outcome {
        std::atomic<int> calls{0};
        std::shared_ptr<const Toolpath> toolpath;
        std::string error;
        std::atomic<uint64_t> lastProgress{0};
    };
    // Declared outside the block of the loaders, because the callbacks hold references to them.
    // The loaders are destroyed first, also when the wait below fails and the test returns early.
    Outcome good, bad;
    {
        layerscope::GcodeLoader loader(
            path, [&](uint64_t done, uint64_t) { good.lastProgress = done; },
            [&](std::shared_ptr<const Toolpath> t, const std::string& error) {
                good.toolpath = std::move(t);
                good.error = error;
                // Raised last: the atomic increment makes the toolpath and the error written
                // before it visible to the waiting thread.
                ++good.calls;
            });
        // An empty progress function is allowed, and the missing file is reported through the
        // callback and not thrown by the constructor.
        layerscope::GcodeLoader failing(
            dir.filePath("none.gcode"), {},
            [&](std::shared_ptr<const Toolpath> t, const std::string& error) {
                bad.toolpath = std::move(t);
                bad.error = error;
                ++bad.calls;
            });
        ASSERT_TRUE(testsupport::waitUntil([&] { return good.calls && bad.calls; }));
    }
    // Looked at after the loaders are gone, so a second call made before their end would show.
    EXPECT_EQ(good.calls, 1);
    ASSERT_TRUE(good.toolpath);
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.toolpath->layerCount(), 40u);
    // sampleFile() gives the same text on each call, so its size is that of the file read.
    EXPECT_EQ(good.lastProgress, sampleFile().size());
    EXPECT_EQ(bad.calls, 1);
    EXPECT_FALSE(bad.toolpath);
    EXPECT_EQ(bad.error,
              "Cannot read " + dir.filePath("none.gcode") + ": No such file or directory");
}

// ---- hostile files ----

// Heap bytes in use, small and large blocks alike.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // malloc maps very large blocks one by one and counts them in hblkhd only. Without that term a
    // buffer of many megabytes would go unnoticed.
    return m.uordblks + m.hblkhd;
}

TEST(GcodeReaderTest, ALineOfMegabytesWithoutALineEndIsNotKept) {
    testsupport::TempDir dir("layerscope");
    std::string text = "G1 Z0.2\nG1 X5 E1\nG1 X";
    // 24 << 20 is 25165824 digits, all in the number of one X word that no line end closes.
    text += std::string(24 << 20, '7');
    const std::string path = dir.write("endless.gcode", text);
    text = std::string();

    for (unsigned workers : {0u, 2u}) {
        layerscope::PieceReading reading;
        reading.workers = workers;
        // Taken anew in each round, so that memory kept from the round before is not counted
        // against this one.
        const size_t before = heapInUse();
        size_t peak = before;
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The heap is measured at each progress call, while the reading is under way; a
        // measurement after it would miss buffers already freed.
        const Toolpath t = layerscope::readGcodeDescriptor(
            fd, path, reading, [&](uint64_t, uint64_t) { peak = std::max(peak, heapInUse()); },
            nullptr);
        ::close(fd);
        EXPECT_EQ(points(t), "(0 0 0.2) T0(5 0 0.2)") << workers;
        // The endless line counts as the third line and as the ignored one, and the two before it
        // still print.
        EXPECT_EQ(t.lineCount(), 3u) << workers;
        EXPECT_EQ(t.ignoredLineCount(), 1u) << workers;
        // The reading's pieces and the toolpath's first blocks, nowhere near
        // the 24 MB line.
        EXPECT_LT(peak - before, size_t(12) << 20) << workers;
    }
}

TEST(GcodeReaderTest, MillionsOfOneMoveLayersCostTheirPointsAndLittleMore) {
    // A spiral that rises with every printed line.
    const size_t n = 1000000;
    std::string text;
    // The longest line, "G1 X96 Y88 Z1000.000 E1000000" with its line end, takes 30 bytes, so the
    // text never has to grow beyond this.
    text.reserve(n * 40);
    char line[64];
    for (size_t i = 1; i <= n; ++i) {
        // The height is written from whole numbers, so no rounding can make two lines equally
        // high: i = 1234 gives Z1.234, and each line rises by 0.001.
        std::snprintf(line, sizeof line, "G1 X%zu Y%zu Z%zu.%03zu E%zu\n", i % 97, i % 89, i / 1000,
                      i % 1000, i);
        text += line;
    }
    const Toolpath t = parse(text);
    ASSERT_EQ(t.layerCount(), n);
    EXPECT_EQ(t.extrusionCount(), n);
    // One start point for the first line; every later line starts from the end of the one before.
    EXPECT_EQ(t.pointCount(), n + 1);
    EXPECT_FLOAT_EQ(t.layer(n - 1).z, 1000.0f);
    // Floats near 1000 lie about 0.00006 apart, so a height of 0.001 taken between two of them can
    // be off by that much. The tolerance allows for it.
    EXPECT_NEAR(t.layer(n - 1).height, 0.001f, 1e-4f);
    // The last layer has just the end point of its line, number n; the start belongs to the layer
    // before.
    EXPECT_EQ(t.layer(n - 1).firstPoint, uint32_t(n));
    // Here each printed line costs a point and a layer, so the limit is for both together and for
    // what the storage reserves ahead.
    EXPECT_LE(double(t.memoryBytes()) / double(n), 32.0);
}

TEST(GcodeReaderTest, BinaryJunkIsReadLineByLineWithoutHarm) {
    std::mt19937 random(27);
    std::string junk(4 << 20, '\0');
    // Keeps the low byte of each number, so every byte value turns up, zero included: the parser
    // has to go by the length given and not stop at a zero. On average one byte in 256 ends a
    // line, about 16000 in 4 MB.
    for (char& c : junk) c = char(random());
    size_t lineEnds = 0;
    for (char c : junk) lineEnds += c == '\n';
    // A last line without a line end counts as well: "a" and "a\n" are one line each, "a\nb" is
    // two.
    const size_t lines = lineEnds + (junk.back() != '\n');

    const Toolpath whole = parse(junk);
    EXPECT_EQ(whole.lineCount(), lines);
    // What junk prints is not laid down anywhere; the readings only have to agree with each other,
    // whatever the pieces and the threads.
    EXPECT_EQ(everything(parseInPieces(junk, 4096)), everything(whole));

    testsupport::TempDir dir("layerscope");
    const std::string path = dir.write("junk.gcode", junk);
    EXPECT_EQ(everything(readFile(path, 65536, 3)), everything(whole));
}

}  // namespace
