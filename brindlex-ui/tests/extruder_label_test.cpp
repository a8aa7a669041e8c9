// The extruder label for printers that the stand-in reports with one and with
// two extruders.
#include <brindlex-ui/profile/extruder_label.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include "service_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace {

using brindlex::SlicerConfiguration;

// The extruder count goes in as numberOfToolheads and is read back below through
// numberOfExtruders(). The name also serves as profile name and port name, so two printers with
// different names differ in all three.
Json::Value printer(const char* name, int extruders) {
    Json::Value p(Json::objectValue);
    p["canPrint"] = true;
    p["name"] = name;
    p["profile_name"] = name;
    p["numberOfToolheads"] = extruders;
    p["port_name"] = std::string("port of ") + name;
    return standin::Scenario::completePrinter(p, "printer");
}

standin::Scenario twoPrinters() {
    standin::Scenario scenario;
    scenario.printers.append(printer("One", 1));
    scenario.printers.append(printer("Two", 2));
    return scenario;
}

TEST(ExtruderLabelTest, TellsWhichExtrudersPrintTheFileOrWhyItCannot) {
    testsupport::LogCapture log;
    test::ServiceFixture fixture(twoPrinters());
    fixture.connect();
    const brindlex::Printer *one = nullptr, *two = nullptr;
    // Printers are polled for after connecting, and both pointers stay null until their names turn
    // up. The assertion ends the test before either pointer is dereferenced.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        for (brindlex::Printer* p : fixture.service->printers()) {
            if (p->key().name() == "One") one = p;
            if (p->key().name() == "Two") two = p;
        }
        return one && two;
    }));
    ASSERT_EQ(one->numberOfExtruders(), 1);
    ASSERT_EQ(two->numberOfExtruders(), 2);

    struct Case {
        SlicerConfiguration::Extruder extruder;
        const brindlex::Printer* printer;
        const char* text;  // empty: nothing shown
        const char* toolTip;
        bool logged;
    };
    const auto LEFT = SlicerConfiguration::LEFT, RIGHT = SlicerConfiguration::RIGHT,
               BOTH = SlicerConfiguration::BOTH;
    // Only a right-extruder file on the one-extruder printer shows nothing at all. A missing
    // printer gives the same text for every extruder.
    const Case cases[] = {
        {LEFT, nullptr, "Invalid machine", "Unexpected error", true},
        {RIGHT, nullptr, "Invalid machine", "Unexpected error", true},
        {BOTH, nullptr, "Invalid machine", "Unexpected error", true},
        {LEFT, one, "Left", "Single-extruder bots have only a right extruder", true},
        {RIGHT, one, "", "", false},
        {BOTH, one, "Dual", "A dual-extruder file is selected for a single-extruder bot", true},
        {LEFT, two, "Left", "The file will be printed with the left extruder", false},
        {RIGHT, two, "Right", "The file will be printed with the right extruder", false},
        {BOTH, two, "Dual", "The file will be printed with both extruders", false},
    };
    for (const Case& c : cases) {
        // The first three rows have no printer, so the name is read only when there is one.
        SCOPED_TRACE(std::to_string(c.extruder) + " on " +
                     (c.printer ? c.printer->key().name() : "no printer"));
        brindlex::ExtruderLabel label(c.extruder);
        // Whatever was shown before goes.
        label.setInfo("old", "old tip");
        // Clearing here leaves only what updateForPrinter writes for the checks below.
        log.clear();
        label.updateForPrinter(c.printer);
        EXPECT_EQ(label.shownText(), c.text);
        EXPECT_EQ(label.toolTip(), c.toolTip);
        // Finding an empty string succeeds at position 0, so the row with no text would count as
        // logged without the test of its first character.
        EXPECT_EQ(log.text().find(c.text) != std::string::npos && *c.text, c.logged);
        // A row that is not logged must leave the log wholly empty, not merely lack the caption.
        EXPECT_EQ(log.text().empty(), !c.logged);
    }

    // A value outside the three extruders changes nothing.
    brindlex::ExtruderLabel odd(static_cast<SlicerConfiguration::Extruder>(5));
    odd.setInfo("kept", "kept tip");
    odd.updateForPrinter(two);
    EXPECT_EQ(odd.shownText(), "kept");
    EXPECT_EQ(odd.toolTip(), "kept tip");
}

TEST(ExtruderLabelTest, ShowsTheValueBehindItsCaption) {
    brindlex::ExtruderLabel label(SlicerConfiguration::RIGHT);
    label.setInfo("Right", "tip");
    QStringList texts;
    for (QLabel* child : label.findChildren<QLabel*>()) texts << child->text();
    // Sorting frees the check from the order in which child labels are found; "Extruder: " sorts
    // before "Right".
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Extruder: ", "Right"}));
    EXPECT_EQ(label.findChild<QLabel*>("value")->text(), "Right");
    // Clearing drops the tool tip together with the value.
    label.clearText();
    EXPECT_EQ(label.shownText(), "");
    EXPECT_EQ(label.toolTip(), "");
}

}  // namespace
