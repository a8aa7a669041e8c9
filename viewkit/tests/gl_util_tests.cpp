/*
 * Checks the text for OpenGL error codes, the log entry that describes a QGLFormat, and the table
 * of printing materials. None of it makes an OpenGL call: error codes are plain numbers, and the
 * format is just filled in and logged. The strings are compared to the letter, so changing the
 * wording in the code under test means changing it here too.
 */
#include <gtest/gtest.h>

#include <QGLFormat>
#include <stdexcept>

#include "test_support.h"

#include <testsupport/log_capture.h>
#include "viewkit/gl_util.h"
#include "viewkit/material.h"

namespace {

// The code is printed in decimal whatever its notation here: 0x0500 appears as 1280. It has to be
// printed as unsigned, or the last case would read -1 instead of 4294967295.
TEST(GLErrorTextTest, NamesEveryKnownCode) {
    const struct {
        GLenum code;
        const char* text;
    } cases[] = {
        {0, "glGetError: 0 (GL_NO_ERROR)"},
        {0x0500, "glGetError: 1280 (GL_INVALID_ENUM)"},
        {0x0501, "glGetError: 1281 (GL_INVALID_VALUE)"},
        {1282, "glGetError: 1282 (GL_INVALID_OPERATION)"},
        {0x0503, "glGetError: 1283 (GL_STACK_OVERFLOW)"},
        {0x0504, "glGetError: 1284 (GL_STACK_UNDERFLOW)"},
        {0x0505, "glGetError: 1285 (GL_OUT_OF_MEMORY)"},
        {0x0506, "glGetError: 1286 (GL_INVALID_FRAMEBUFFER_OPERATION)"},
        {0x8031, "glGetError: 32817 (GL_TABLE_TOO_LARGE)"},
        {7, "glGetError: 7 (Unknown GL error code)"},
        {0xFFFFFFFFu, "glGetError: 4294967295 (Unknown GL error code)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Vantrell::glErrorDescription(c.code), c.text);
}

TEST(GLFormatLogTest, ListsEveryPropertyInOneInfoEntry) {
    // Has to be in place before logQGLFormat runs, since the entry is read back from it.
    testsupport::LogCapture log;
    QGLFormat format;
    format.setVersion(2, 1);
    format.setSamples(4);
    format.setStencil(false);
    Vantrell::logQGLFormat(format);
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string& e = entries[0].message;
    EXPECT_EQ(entries[0].severity, brindlex::Log::INFO);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(e.rfind("QGLFormat: accum=0, accumBufferSize=", 0), 0u) << e;
    EXPECT_NE(e.find(", majorVersion=2, minorVersion=1, "), std::string::npos) << e;
    // setSamples(4) is enough to have sampleBuffers reported as 1. The commas on both sides pin
    // down whole fields, so samples=4 could not pass for samples=40.
    EXPECT_NE(e.find(", sampleBuffers=1, samples=4, stencil=0, "), std::string::npos) << e;
    EXPECT_NE(e.find(", stereo=0, swapInterval="), std::string::npos) << e;
    EXPECT_TRUE(entries[0].lineEnded);
    const char* names[] = {"accum=",
                           "accumBufferSize=",
                           "alpha=",
                           "alphaBufferSize=",
                           "blueBufferSize=",
                           "depth=",
                           "depthBufferSize=",
                           "directRendering=",
                           "doubleBuffer=",
                           "greenBufferSize=",
                           "hasOverlay=",
                           "majorVersion=",
                           "minorVersion=",
                           "plane=",
                           "profile=",
                           "redBufferSize=",
                           "rgba=",
                           "sampleBuffers=",
                           "samples=",
                           "stencil=",
                           "stencilBufferSize=",
                           "stereo=",
                           "swapInterval="};
    // Each search starts where the last name was found, so the properties must be in the log in
    // the order of this alphabetical list.
    std::size_t at = 0;
    for (const char* name : names) {
        const std::size_t found = e.find(std::string(" ") + name, at);
        // Has to stop the test: with npos as the next starting point, every later name would fail
        // as well and hide the one that is missing.
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

TEST(MaterialTest, TableOfMaterials) {
    using namespace Vantrell;
    const struct {
        Material material;
        const char* identifier;
        const char* name;
        double gramsPerMm;
    } cases[] = {
        {materialABS, "ABS", "Vantrell ABS", 0.009909761326686},
        {materialPLA, "PLA", "Vantrell PLA", 0.01193019810203},
        {materialHIPS, "HIPS", "Vantrell Dissolvable Filament", 0.010005972601702},
        {materialPCL, "PCL", "Vantrell Flexible Filament", 0.010583240251801},
    };
    for (const auto& c : cases) {
        // The position in the table must equal the enumerator's value, 0 for ABS up to 3 for PCL.
        // Reordering either one alone breaks this check.
        EXPECT_EQ(int(c.material), int(&c - cases));
        EXPECT_EQ(materialToIdentifier(c.material), QLatin1String(c.identifier));
        EXPECT_EQ(materialFromIdentifier(QLatin1String(c.identifier)), c.material);
        EXPECT_EQ(materialToHumanString(c.material), QLatin1String(c.name));
        // Compared exactly, without a tolerance, so the figure in the code has to be the same
        // double as the one written here.
        EXPECT_EQ(materialToGramsPerMm(c.material), c.gramsPerMm);
    }
}

TEST(MaterialTest, UnknownMaterials) {
    using namespace Vantrell;
    // The unknown value comes right after the four real materials, so adding a material before it
    // would change this number.
    EXPECT_EQ(int(materialUnknown), 4);
    // Identifiers have to match exactly: lower case or a space on either side is enough to make a
    // material unknown.
    for (const char* text : {"abs", "materialUnknown", "", " PLA", "PLA "}) {
        EXPECT_EQ(materialFromIdentifier(QString::fromLatin1(text)), materialUnknown) << text;
    }
    // Numbers outside the table, 7 and -1, must get the same answers as materialUnknown and not be
    // used to index anything.
    for (const Material m : {materialUnknown, Material(7), Material(-1)}) {
        EXPECT_EQ(materialToIdentifier(m), QLatin1String("materialUnknown"));
        EXPECT_EQ(materialToHumanString(m), QLatin1String("Unknown Material"));
        // There is no fallback weight, so the call has to throw. The exception is caught by hand
        // so that its message can be checked, and ADD_FAILURE reports a missing one without ending
        // the loop.
        try {
            materialToGramsPerMm(m);
            ADD_FAILURE() << "no exception for " << int(m);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid Material");
        }
    }
}

}  // namespace
