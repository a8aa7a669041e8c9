/*
 * Checks how numeric printer and slicer values map to identifiers, names and pictures and back,
 * and how firmware versions turn into text. One table of known printers drives the round trip,
 * while values and texts outside it show which conversions throw and which fall back. Icons are
 * rendered and compared with the state pictures loaded directly from the resources.
 */
#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/core/slicer_type.h"
#include "brindlex-ui/util/firmware_version_text.h"
#include "brindlex-ui/util/pixmap_utils.h"

#include "test_files.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using brindlex::Printer;
using brindlex::SlicerConfiguration;
using test::errorOf;

// Expected results for one type value. The value is a plain int that type() casts, and the last
// field is only the middle of a resource name, which picture() completes.
struct Model {
    int type;
    const char* identifier;
    const char* withMaker;
    const char* shortName;
    const char* picture;
};

// Pictures do not follow from identifiers: values 1 and 2 share "corvela", and 5 and 6 share
// "quor" although their identifiers begin with "quintor".
const Model kModels[] = {
    {1, "corvela_single", "Vantrell Corvela", "The Corvela", "corvela"},
    {2, "corvela_dual", "Vantrell Corvela (Dual)", "The Corvela (Dual)", "corvela"},
    {3, "corvela_2", "Vantrell Corvela 2", "The Corvela 2", "corvela_2"},
    {4, "corvela_2x", "Vantrell Corvela 2X", "The Corvela 2X", "corvela_2x"},
    {5, "quintor_single", "Vantrell Quintor", "Quintor", "quor"},
    {6, "quintor_dual", "Vantrell Quintor (Dual)", "Quintor (Dual)", "quor"},
};

// The cast checks nothing, which lets the tests build values such as 0, 7 and 9 that the table
// does not hold.
Printer::Type type(int value) { return static_cast<Printer::Type>(value); }

// For example "quor" and "_up.png" load ":/printers/printer_quor_up.png". A missing resource
// throws instead of giving an empty image.
QImage picture(const QString& base, const char* state) {
    return brindlex::loadPixmap(":/printers/printer_" + base + state).toImage();
}

// Image equality includes the pixel format, so the result is brought to that of the generic
// picture. The comparisons therefore rely on the printer pictures sharing this format.
QImage iconImage(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(96, 96), mode, QIcon::On)
        .toImage()
        .convertToFormat(picture("generic", "_up.png").format());
}

TEST(PrinterTypes, EveryModelHasItsIdentifierNamesAndPictures) {
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.identifier);
        EXPECT_EQ(brindlex::printerTypeToIdentifier(type(m.type)), m.identifier);
        EXPECT_EQ(brindlex::printerTypeFromIdentifier(m.identifier), type(m.type));
        EXPECT_EQ(
            brindlex::printerTypeToHumanString(type(m.type), brindlex::PrinterStringWithMaker),
            m.withMaker);
        EXPECT_EQ(brindlex::printerTypeToHumanString(type(m.type), brindlex::PrinterStringShort),
                  m.shortName);
        // The value 2 is neither of the two contexts used above; even a known printer then gets
        // the fallback name.
        EXPECT_EQ(brindlex::printerTypeToHumanString(
                      type(m.type), static_cast<brindlex::PrinterStringContext>(2)),
                  "bot");
        EXPECT_EQ(brindlex::printerTypeToPixmap(type(m.type)).toImage(),
                  picture(m.picture, "_up.png"));
        const QIcon icon = brindlex::printerTypeToIcon(type(m.type));
        EXPECT_EQ(iconImage(icon, QIcon::Normal), picture(m.picture, "_up.png"));
        EXPECT_EQ(iconImage(icon, QIcon::Active), picture(m.picture, "_over.png"));
        EXPECT_EQ(iconImage(icon, QIcon::Selected), picture(m.picture, "_down.png"));
    }
}

TEST(PrinterTypes, UnknownModelsAndIdentifiers) {
    // 0 and 7 lie directly on either side of the known range 1 to 6, and 9 lies further out.
    for (int unknown : {0, 7, 9}) {
        SCOPED_TRACE(unknown);
        // Only the identifier conversion throws for an unknown value; names fall back to "bot" and
        // pictures to the generic set.
        EXPECT_EQ(errorOf([&] { brindlex::printerTypeToIdentifier(type(unknown)); }),
                  "Invalid machine type");
        EXPECT_EQ(
            brindlex::printerTypeToHumanString(type(unknown), brindlex::PrinterStringWithMaker),
            "bot");
        EXPECT_EQ(brindlex::printerTypeToHumanString(type(unknown), brindlex::PrinterStringShort),
                  "bot");
        EXPECT_EQ(iconImage(brindlex::printerTypeToIcon(type(unknown)), QIcon::Active),
                  picture("generic", "_over.png"));
        EXPECT_EQ(brindlex::printerTypeToPixmap(type(unknown)).toImage(),
                  picture("generic", "_up.png"));
    }
    // Matching is exact: another case, an empty text, a trailing blank and a picture base are all
    // refused. The message repeats the text after a line break, so for the empty one it ends with
    // that break.
    for (const char* text : {"Corvela_2X", "", "corvela_2x ", "quor"}) {
        EXPECT_EQ(errorOf([&] { brindlex::printerTypeFromIdentifier(text); }),
                  std::string("Invalid machine type identifier:\n") + text);
    }
}

TEST(FirmwareVersionText, ValidVersionsShowTheirTextInvalidOnesSaySo) {
    EXPECT_EQ(brindlex::firmwareVersionToQString(brindlex::FirmwareVersion(7, 5)), "7.5");
    // A default-constructed version is invalid, and this is reported as text for display rather
    // than as an exception.
    EXPECT_EQ(brindlex::firmwareVersionToQString(brindlex::FirmwareVersion()),
              "Invalid version number");
}

TEST(SlicerTypes, IdentifierAndNames) {
    EXPECT_EQ(brindlex::slicerToIdentifier(static_cast<SlicerConfiguration::Slicer>(0)),
              "tessaloom");
    EXPECT_EQ(brindlex::slicerFromIdentifier("tessaloom"),
              static_cast<SlicerConfiguration::Slicer>(0));
    // The value 1 has no identifier and throws just like 7, although the two get different display
    // names further down.
    for (int other : {1, 7}) {
        EXPECT_EQ(errorOf([&] {
                      brindlex::slicerToIdentifier(static_cast<SlicerConfiguration::Slicer>(other));
                  }),
                  "Invalid slicer");
    }
    // The comparison is case sensitive, so only the all-lowercase spelling is accepted.
    for (const char* text : {"", "Tessaloom", "TESSALOOM"}) {
        EXPECT_EQ(errorOf([&] { brindlex::slicerFromIdentifier(text); }),
                  std::string("Invalid slicer identifier\n") + text);
    }
    struct Case {
        int slicer;
        const char* name;
    };
    // Naming never throws: 0 and 1 have names of their own, and 7 shows the fallback for values
    // outside the range.
    const Case cases[] = {{0, "Vantrell Slicer"}, {1, "Unknown Slicer"}, {7, "Invalid Slicer"}};
    for (const Case& c : cases) {
        EXPECT_EQ(brindlex::slicerToHumanString(static_cast<SlicerConfiguration::Slicer>(c.slicer)),
                  c.name);
    }
}

}  // namespace
