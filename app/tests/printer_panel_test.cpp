#include <shell/initialize.h>
#include <core/preferences.h>
#include <model/machine_selection.h>
#include <view/printer_panel.h>
#include <view/vantrell_brand.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"

#include <testsupport/json.h>
#include <testsupport/qt/wait.h>

#include <QImage>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace printertest;
using testsupport::parseJson;

// QImage's comparison treats images of different formats as unequal even when they look alike, so
// this and resource() convert to the same format.
QImage image(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A path that cannot be loaded gives a null image, which is unequal to any picture that has
// pixels.
QImage resource(const char* path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

// Leaves the connection unconnected, because the tests need different printers and one starts from
// the state without a service.
class PrinterPanelTest : public ::testing::Test {
protected:
    PrinterPanelTest() { initializeResources(); }

    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    brindlex::BrindlexQt connection;
};

TEST_F(PrinterPanelTest, WarnsWithoutServiceOrPrinter) {
    MachineSelection selection(connection, &preferences, nullptr);
    PrinterPanel panel(connection, &selection, nullptr);
    EXPECT_EQ(panel.text().toStdString(), "Background Service Unavailable");
    EXPECT_EQ(image(panel.picture()), resource(":/machine/error.png"));
    EXPECT_EQ(panel.toolTip().toStdString(), "");

    // Connected, but no printer of any type.
    testsupport::Standin standin(scenario({}));
    connectAndSettle(connection, standin);
    // Hands the panel the current selection directly. The service can now be reached, so the text
    // moves on from the service warning to the printer one.
    panel.machineSelected(selection.printer());
    EXPECT_EQ(panel.text().toStdString(), "Printer Error");
    EXPECT_EQ(image(panel.picture()), resource(":/machine/error.png"));
    EXPECT_EQ(panel.toolTip().toStdString(), "");
}

TEST_F(PrinterPanelTest, ShowsTheModelPictureAndNameOfThePrinter) {
    struct Case {
        const char* name;
        const char* serviceType;
        const char* text;
        const char* picture;
    };
    const Case cases[] = {
        {"Single", kCorvelaSingle, "The Corvela", ":/machine/corvela.png"},
        {"Dual", kCorvelaDual, "The Corvela (Dual)", ":/machine/corvela.png"},
        {"Two", kCorvela2, "The Corvela 2", ":/machine/corvela2.png"},
        {"TwoX", kCorvela2X, "The Corvela 2X", ":/machine/corvela2x.png"},
        {"Q", kQuintorSingle, "Quintor", ":/machine/quintor.png"},
        {"QD", kQuintorDual, "Quintor (Dual)", ":/machine/quintor.png"},
        {"Odd", "A printer of tomorrow", "bot", ":/machine/error.png"},
    };
    std::vector<Json::Value> printers;
    for (const Case& c : cases) {
        // Apart from the name, the printers differ in their service type alone, so "(Dual)" and
        // the picture must come from that type. An unknown type falls back to "bot" and the error
        // picture.
        printers.push_back(attached(c.name, c.serviceType, 1));
    }
    testsupport::Standin standin(scenario(printers));
    connectAndSettle(connection, standin);
    MachineSelection selection(connection, &preferences, nullptr);
    PrinterPanel panel(connection, &selection, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection.selectKey(brindlex::MachineName(c.name));
        // Read without settling: the panel has to be up to date by the time selectKey returns.
        EXPECT_EQ(panel.text().toStdString(), c.text);
        EXPECT_EQ(image(panel.picture()), resource(c.picture));
    }
}

TEST_F(PrinterPanelTest, AnArchetypeShowsTheNotConnectedPictureOverTheModel) {
    testsupport::Standin standin(scenario({archetype("corvela_2", kCorvela2, 1)}));
    connectAndSettle(connection, standin);
    MachineSelection selection(connection, &preferences, nullptr);
    PrinterPanel panel(connection, &selection, nullptr);
    // Nothing was selected by hand, so the archetype, being the sole entry, has to be picked by
    // the selection itself.
    ASSERT_NE(selection.printer(), nullptr);
    EXPECT_EQ(panel.text().toStdString(), "The Corvela 2");

    const QImage shown = image(panel.picture());
    const QImage model = resource(":/machine/corvela2.png");
    const QImage overlay = resource(":/machine/not_connected.png");
    // The larger width and the larger height are taken separately: 100x80 and 60x90 would give
    // 100x90.
    ASSERT_EQ(shown.size(), model.size().expandedTo(overlay.size()));
    // Where the overlay is opaque it covers the model; where it is empty
    // the model shows.
    const int dx = (shown.width() - overlay.width()) / 2;
    // Centres the overlay. The shown picture is at least as large in both directions, so the
    // offsets cannot be negative; widths of 100 and 60 give 20.
    const int dy = (shown.height() - overlay.height()) / 2;
    int covered = 0;
    int bare = 0;
    for (int y = 0; y < overlay.height(); ++y) {
        for (int x = 0; x < overlay.width(); ++x) {
            const QColor top = overlay.pixelColor(x, y);
            // Partly transparent pixels are skipped, as they blend both pictures and equal
            // neither.
            if (top.alpha() == 255) {
                EXPECT_EQ(shown.pixelColor(x + dx, y + dy), top) << x << "," << y;
                ++covered;
            } else if (top.alpha() == 0) {
                // Reads the model at the shown picture's own coordinates, so this relies on the
                // model not being shifted within it.
                EXPECT_EQ(shown.pixel(x + dx, y + dy), model.pixel(x + dx, y + dy));
                ++bare;
            }
        }
    }
    // Without these counts the loop would pass having compared nothing, for instance with an
    // overlay that has no opaque pixels.
    EXPECT_GT(covered, 0);
    EXPECT_GT(bare, 0);
}

TEST_F(PrinterPanelTest, TheToolTipHoldsTheTemperaturesOfTheShownPrinter) {
    Json::Value shelf = attached("Shelf", kCorvela2, 1);
    testsupport::Standin standin(scenario({attached("Bench", kCorvela2X, 2), shelf}));
    connectAndSettle(connection, standin);
    MachineSelection selection(connection, &preferences, nullptr);
    PrinterPanel panel(connection, &selection, nullptr);
    selection.selectKey(brindlex::MachineName("Bench"));

    struct Case {
        const char* members;
        const char* toolTip;
    };
    // With two tools, "0" is the right extruder and "1" the left; a lone tool is named without a
    // side. The platform text brings its own leading line break, which shows when there are no
    // tools.
    const Case cases[] = {
        {R"({"temperature": {"tools": {"0": 220, "1": 230}, "heated_platforms": [110]},
             "toolhead_target_temperature": [220, 230]})",
         "Right extruder at 220\u00b0C\nLeft extruder at 230\u00b0C\nPlatform at 110\u00b0C"},
        {R"({"temperature": {"tools": {"0": 205}, "heated_platforms": []},
             "toolhead_target_temperature": [205]})",
         "Extruder at 205\u00b0C"},
        {R"({"temperature": {"tools": {}, "heated_platforms": [60]}})", "\nPlatform at 60\u00b0C"},
        {R"({"temperature": {"tools": {}, "heated_platforms": []}})", ""},
    };
    // One panel goes through the cases in order, so lines from an earlier case must vanish when
    // the next has fewer temperatures.
    for (const Case& c : cases) {
        standin->changePrinter("Bench", parseJson(c.members));
        settle(connection);
        EXPECT_EQ(panel.toolTip().toStdString(), c.toolTip) << c.members;
    }

    // The last case left the tool tip empty, so it is filled again to have something that Shelf's
    // update could wrongly replace.
    standin->changePrinter("Bench", parseJson(cases[0].members));
    settle(connection);
    // Another printer's temperatures leave the tool tip alone.
    standin->changePrinter("Shelf", parseJson(cases[1].members));
    settle(connection);
    EXPECT_EQ(panel.toolTip().toStdString(), cases[0].toolTip);
}

TEST(VantrellBrandTest, ShowsTheLogoBar) {
    apptest::ProgramHome home;
    // There is no fixture here to do this, and both the bar's picture and the expected one are
    // read from the resources.
    initializeResources();
    VantrellBrand brand;
    auto* logo = brand.findChild<QLabel*>();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(image(logo->pixmap(Qt::ReturnByValue)), resource(":/Vantrell_Bar.png"));
    // With the margin of 6 above and below, a height of 44 leaves 32 pixels for the picture.
    EXPECT_EQ(logo->height(), 44);
    EXPECT_EQ(logo->margin(), 6);
    EXPECT_EQ(brand.layout()->contentsMargins(), QMargins(3, 0, 3, 0));
    EXPECT_EQ(brand.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
}

}  // namespace
