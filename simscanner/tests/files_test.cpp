// The files of the simulated scanner: PNG frames, STL objects, the scene
// state that the service shares with a program's live view.

#include <simscanner/png.h>
#include <simscanner/renderer.h>
#include <simscanner/scene_state.h>
#include <simscanner/stl.h>

#include <testsupport/temp_dir.h>

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A PNG written by libpng itself, in any colour type and depth.
std::string pngOf(int width, int height, int colourType, int depth,
                  const std::vector<std::vector<png_byte>>& rows,
                  const std::vector<png_color>& palette = {}) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over the file in pieces; each is appended to the string behind the io pointer.
    // Flushing has nothing to do in memory.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    std::vector<png_bytep> pointers;
    for (const auto& row : rows) {
        // libpng wants non-const row pointers. They point into rows, which must stay alive until
        // png_write_png has run.
        pointers.push_back(const_cast<png_bytep>(row.data()));
    }
    png_set_rows(png, info, pointers.data());
    // No transform, so rows must already be packed as the PNG stores them: eight one-bit pixels to
    // a byte, 16-bit samples with the high byte first.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Checks the writer against libpng first and only then against readPng, so that matching mistakes
// in the project's own writer and reader could not cancel out.
TEST(SimScannerFiles, RenderedFramesRoundTripThroughPngFiles) {
    const testsupport::TempDir folder("simscanner");
    const simscanner::Scene scene = simscanner::makeScene(320, 240, simscanner::sampleObject());
    const simscanner::Image frame = simscanner::renderFrame(scene, simscanner::kBothLasers, 20, 0);
    const std::string path = folder.filePath("frame.png");
    simscanner::writePng(frame, path);

    // libpng reads back what was drawn, pixel for pixel.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_image_width(png, info), 320u);
    EXPECT_EQ(png_get_image_height(png, info), 240u);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    // These rows belong to the read structures, so the comparison has to come before they are
    // destroyed.
    png_bytepp rows = png_get_rows(png, info);
    bool same = true;
    for (int y = 0; y < 240; ++y) {
        // Compares 320 * 3 bytes a row and folds the result into one flag, so a bad frame gives
        // one failure instead of hundreds.
        same = same && std::equal(rows[y], rows[y] + 320 * 3, frame.pixel(0, y));
    }
    EXPECT_TRUE(same);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);

    const simscanner::Image back = simscanner::readPng(path);
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 240);
    EXPECT_EQ(back.rgb, frame.rgb);
    EXPECT_THROW(simscanner::writePng(frame, folder.filePath("no/such/folder/x.png")),
                 std::runtime_error);
}

TEST(SimScannerFiles, PngsOfEveryKindAreReadAsRgb) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::uint8_t> rgb;  // of the two pixels
    };
    // Each picture is two pixels wide, so six bytes are expected. The one-bit row 0x40 is 01000000
    // in binary: pixel 0 is black, and pixel 1 is set and widens to 255. Alpha is dropped without
    // blending, so grey 30 with alpha 0 stays 30. Sixteen-bit samples keep their high byte, 1, 0
    // becoming 1. The palette row names entry 1 before entry 0, so the colours come out in the
    // opposite order to the palette.
    const std::vector<Case> cases = {
        {"grey", pngOf(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{10, 200}}), {10, 10, 10, 200, 200, 200}},
        {"grey, one bit", pngOf(2, 1, PNG_COLOR_TYPE_GRAY, 1, {{0x40}}), {0, 0, 0, 255, 255, 255}},
        {"grey with alpha",
         pngOf(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{30, 0, 40, 255}}),
         {30, 30, 30, 40, 40, 40}},
        {"RGBA",
         pngOf(2, 1, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 0, 4, 5, 6, 9}}),
         {1, 2, 3, 4, 5, 6}},
        {"16-bit RGB",
         pngOf(2, 1, PNG_COLOR_TYPE_RGB, 16, {{1, 0, 2, 0, 3, 0, 255, 255, 0, 0, 9, 9}}),
         {1, 2, 3, 255, 0, 9}},
        {"palette",
         pngOf(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 0}}, {{7, 8, 9}, {250, 0, 100}}),
         {250, 0, 100, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        // Names the failing kind in the output, as the expectations are shared by the whole table.
        SCOPED_TRACE(c.what);
        const simscanner::Image image = simscanner::decodePng(c.bytes, c.what);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(image.rgb, c.rgb);
    }
    // Cutting a valid PNG in half leaves its signature intact, so the decoder has to notice the
    // missing data later on. The other two inputs fail at the very start.
    const std::string good = pngOf(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{10, 200}});
    for (const std::string& bad :
         {std::string("GIF89a"), good.substr(0, good.size() / 2), std::string()}) {
        EXPECT_THROW(simscanner::decodePng(bad, "bad.png"), std::runtime_error);
    }
    EXPECT_THROW(simscanner::readPng("/no/such/file.png"), std::runtime_error);
}

TEST(SimScannerFiles, StlFilesRoundTripInBothForms) {
    const simscanner::Mesh vase = simscanner::sampleObject();
    const std::string binary = simscanner::encodeStl(vase);
    // 80 bytes of header and 4 of count come before the 50-byte records.
    EXPECT_EQ(binary.size(), 84 + 50 * vase.triangleCount());
    const simscanner::Mesh back = simscanner::parseStl(binary, "vase.stl");
    // Has to stop the test on a mismatch, because the loop indexes both meshes by the same i.
    ASSERT_EQ(back.corners.size(), vase.corners.size());
    // A sample is enough. As 97 is not a multiple of 3, the steps land on first, second and third
    // corners in turn.
    for (std::size_t i = 0; i < vase.corners.size(); i += 97) {
        EXPECT_EQ(back.corners[i].x, vase.corners[i].x);
        EXPECT_EQ(back.corners[i].z, vase.corners[i].z);
    }
    // Only the "vertex" lines matter to the parser; the facet normal is passed over. The values
    // 1.5 and -2 are exact in binary, so they can be compared for equality.
    const simscanner::Mesh text = simscanner::parseStl(
        "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
        "   vertex 0 1.5 -2\n  endloop\n endfacet\nendsolid t\n",
        "t.stl");
    ASSERT_EQ(text.corners.size(), 3u);
    EXPECT_EQ(text.corners[2].y, 1.5f);
    EXPECT_EQ(text.corners[2].z, -2.0f);
    // One byte short, the binary no longer fits its count, and its title does not begin with
    // "solid", so neither form applies. The second text runs out before a vertex's third number.
    for (const std::string& bad :
         {binary.substr(0, binary.size() - 1), std::string("solid x\n vertex 1 2\n"),
          std::string("PK\x03\x04 not a mesh"), std::string()}) {
        EXPECT_THROW(simscanner::parseStl(bad, "bad.stl"), std::runtime_error);
    }
}

TEST(SimScannerFiles, SceneStateRoundTripsAndRefusesMalformedFiles) {
    simscanner::SceneState state;
    state.machineName = "23C1:B404:VM0001";
    state.objectPath = "/tmp/object.stl";
    // This and the exposure are exact binary fractions, so a round trip through text can be
    // checked with plain equality.
    state.turntableAngle = 72.5f;
    state.lasers = 2;
    state.width = 640;
    state.height = 480;
    state.frameRate = 15;
    state.exposure = 0.25f;
    const simscanner::SceneState back = simscanner::SceneState::fromJson(state.toJson());
    // Comparing the two texts covers every field toJson writes; the checks after it also catch a
    // value lost the same way in both.
    EXPECT_EQ(back.toJson(), state.toJson());
    EXPECT_EQ(back.lasers, 2);
    EXPECT_EQ(back.turntableAngle, 72.5f);
    EXPECT_EQ(back.height, 480);

    const std::string good = state.toJson();
    // Replaces the first occurrence in the valid text. If from is absent, replace throws
    // std::out_of_range and the test fails, so a change in toJson's spacing cannot quietly turn a
    // bad case into a good one.
    const auto spoilt = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // In turn: a laser value that is refused, a required key under another name, a number given as
    // a string, a null, a document that is not an object, and one that breaks off.
    for (const std::string& bad :
         {spoilt("\"lasers\" : 2", "\"lasers\" : 4"), spoilt("\"lasers\" : 2", "\"laser\" : 2"),
          spoilt("480", "\"480\""), spoilt("\"exposure\" : 0.25", "\"exposure\" : null"),
          std::string("[]"), std::string("{")}) {
        EXPECT_THROW(simscanner::SceneState::fromJson(bad), std::runtime_error) << bad;
    }

    // The prefix marks a synthetic device and is stripped; an ordinary device path gives an empty
    // string.
    EXPECT_EQ(simscanner::syntheticStatePath("synthetic:/run/x/scene.json"), "/run/x/scene.json");
    EXPECT_EQ(simscanner::syntheticStatePath("/dev/video0"), "");
}

}  // namespace
