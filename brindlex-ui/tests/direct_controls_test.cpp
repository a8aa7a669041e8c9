#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_home.h>
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/direct_controls/direct_controls_dialog.h>
#include <brindlex-ui/direct_controls/extruder_control_widget.h>
#include <brindlex-ui/direct_controls/led_settings.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using machines::button;
using machines::label;

// The leading space belongs to the suffix, so a reading of 200 must appear as "200 °C".
const QString kDegrees = QString::fromUtf8(" \u00b0C");

// A dual-extruder printer whose left extruder (toolhead 1) is heating, a
// single-extruder one, one of the older model, and a dual one that reports
// temperatures for one toolhead only.
standin::Scenario workshop() {
    Json::Value twin = machines::printer("Twin", "The Corvela 2X", 2, "COM1");
    // Toolhead 1 has a target of 210 and stands at 200, while toolhead 0 stands at 30 with no
    // target set here. The two differ so that a test can tell which one the dialog is reading.
    // Targets are a list by index, but readings are keyed by the index as text.
    twin["toolhead_target_temperature"][1] = 210;
    twin["temperature"]["tools"]["0"] = 30;
    twin["temperature"]["tools"]["1"] = 200;
    Json::Value shortLists = machines::printer("Short", "The Corvela 2X", 2, "COM4");
    // Leaves a single target, for toolhead 0, and the next lines remove the reading of toolhead 1.
    // The printer still claims two toolheads, so index 1 is past the end of what it reports.
    shortLists["toolhead_target_temperature"] = Json::Value(Json::arrayValue);
    shortLists["toolhead_target_temperature"].append(0);
    shortLists["temperature"]["tools"].removeMember("1");
    standin::Scenario s = machines::scenario(
        {twin, machines::printer("Solo", "The Corvela 2", 1, "COM2"),
         machines::printer("Old Quintor", "Quintor Single, Feedwise Mk6 or Mk7", 1, "COM3"),
         shortLists});
    // Temperatures stay where they are while a test runs.
    s.settings.temperatureStepMs = 600000;
    return s;
}

class DirectControlsTest : public testing::Test {
protected:
    // The service is connected before any test body runs, so a dialog finds its printer as soon as
    // it is constructed.
    DirectControlsTest() { fixture.connect(); }

    // The name need not belong to a known printer: "Nobody" yields a dialog for an unknown one.
    // The dialog is given the fixture's service, so the caller must release it before the fixture
    // goes, which a local variable in the test body does.
    std::unique_ptr<brindlex::DirectControlsDialog> open(const std::string& machine) {
        auto dialog = std::make_unique<brindlex::DirectControlsDialog>(
            *fixture.service, brindlex::MachineName(machine));
        dialog->show();
        return dialog;
    }

    std::vector<Json::Value> requests(const char* method) {
        return machines::requests(fixture.server, method);
    }

    testsupport::ScopedHome home;
    test::ServiceFixture fixture{workshop()};
};

// Finds the widget by its object name and returns null if there is none. Callers use the result
// unchecked, so renaming the widget in the dialog breaks these tests.
QComboBox* selector(QWidget* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("extruderSelector"));
}
QPushButton* heat(QWidget* dialog) {
    return dialog->findChild<QPushButton*>(QStringLiteral("heatButton"));
}
// The row is recognised by its caption. The label must also be visible, since a dialog for one
// extruder may contain the row and keep it hidden.
bool hasUseRow(QWidget* dialog) {
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (l->text() == "Use:" && l->isVisible()) return true;
    }
    return false;
}

TEST_F(DirectControlsTest, HeaderAndButtonsFollowThePrinterModel) {
    struct Case {
        const char* machine;
        const char* name;
        bool calibration;
        bool useRow;
    };
    // Two toolheads bring the selector and its "Use:" caption, and only the older model offers
    // calibration. Its long printer type is shortened to "Quintor" in the header.
    const Case cases[] = {
        {"Twin", "The Corvela 2X", false, true},
        {"Solo", "The Corvela 2", false, false},
        {"Old Quintor", "Quintor", true, false},
        {"Nobody", "Unknown Printer", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        auto dialog = open(c.machine);
        EXPECT_EQ(dialog->windowTitle(), "Vantrell Direct Controls");
        EXPECT_EQ(label(dialog.get(), "nameLabel")->text(), c.name);
        EXPECT_EQ(button(dialog.get(), "Run Calibration Script")->isVisible(), c.calibration);
        EXPECT_EQ(hasUseRow(dialog.get()), c.useRow);
        EXPECT_EQ(selector(dialog.get())->isVisible(), c.useRow);
        const QPixmap* picture = label(dialog.get(), "pictureLabel")->pixmap();
        const bool hasPicture = picture != nullptr && !picture->isNull();
        EXPECT_EQ(hasPicture, std::string(c.machine) != "Nobody");
        // Without a printer there is nothing to heat.
        EXPECT_EQ(heat(dialog.get())->isEnabled(), std::string(c.machine) != "Nobody");
    }
}

TEST_F(DirectControlsTest, HeatJogAndStopActOnTheSelectedToolhead) {
    // The printer's toolhead index: 0 is the right (or only) extruder.
    struct Case {
        const char* machine;
        int selectorIndex;  // -1: no selector
        int toolhead;
    };
    // The selector lists left before right, but the printer counts from the right, so selector
    // index 0 means toolhead 1 and index 1 means toolhead 0.
    const Case cases[] = {
        {"Twin", 0, 1},  // "Left Extruder"
        {"Twin", 1, 0},  // "Right Extruder"
        {"Solo", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " " + std::to_string(c.selectorIndex));
        fixture.server.clearRequests();
        auto dialog = open(c.machine);
        if (c.selectorIndex >= 0) {
            ASSERT_EQ(selector(dialog.get())->itemText(0), "Left Extruder");
            ASSERT_EQ(selector(dialog.get())->itemText(1), "Right Extruder");
            selector(dialog.get())->setCurrentIndex(c.selectorIndex);
        }
        EXPECT_EQ(dialog->extruderControls().selectedToolhead(), c.toolhead);

        // Heat with the box's value, then stop once the printer reports it.
        if (heat(dialog.get())->text() == "Stop Heating") {
            heat(dialog.get())->click();
            ASSERT_TRUE(
                testsupport::qt::waitUntil([&] { return heat(dialog.get())->text() == "Heat"; }));
        }
        auto* target = dialog->findChild<QSpinBox*>(QStringLiteral("targetTemperature"));
        EXPECT_EQ(target->value(), 230);
        EXPECT_EQ(target->maximum(), 260);
        // Stopping the earlier heating sent a request of its own. It is cleared here so that
        // exactly two remain to be counted, 230 and then 0.
        fixture.server.clearRequests();
        heat(dialog.get())->click();
        ASSERT_TRUE(testsupport::qt::waitUntil(
            [&] { return heat(dialog.get())->text() == "Stop Heating"; }));
        // The target cannot be edited while the extruder heats, and it is released again once
        // heating has stopped.
        EXPECT_FALSE(target->isEnabled());
        EXPECT_EQ(heat(dialog.get())->toolTip(), "Let the extruder cool down");
        heat(dialog.get())->click();
        ASSERT_TRUE(
            testsupport::qt::waitUntil([&] { return heat(dialog.get())->text() == "Heat"; }));
        EXPECT_TRUE(target->isEnabled());
        const std::vector<Json::Value> temperatures = requests("set_toolhead_temperature");
        ASSERT_EQ(temperatures.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(temperatures[i]["machine_name"].asString(), c.machine);
            EXPECT_EQ(temperatures[i]["toolhead"].asInt(), c.toolhead);
            // Stopping has no request of its own: it sets the target temperature to 0.
            EXPECT_EQ(temperatures[i]["temperature"].asInt(), i == 0 ? 230 : 0);
        }

        // Load, then unload: the second move first cancels the first one's job.
        button(dialog.get(), "Extrude (Load)")->click();
        button(dialog.get(), "Reverse (Unload)")->click();
        button(dialog.get(), "Stop")->click();
        const std::vector<Json::Value> jogs = requests("jog");
        // The expected sequence is load, cancel, unload, cancel. The first move has nothing to
        // cancel, the unload cancels the load, and "Stop" cancels the unload.
        const std::vector<Json::Value> cancels = requests("canceljob");
        ASSERT_EQ(jogs.size(), 2u);
        ASSERT_EQ(cancels.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(jogs[i]["machine_name"].asString(), c.machine);
            // For an extruder move the axis field carries the toolhead index. Unloading is the
            // same move with a negative amount.
            EXPECT_EQ(jogs[i]["axis"].asInt(), c.toolhead);
            EXPECT_EQ(jogs[i]["amount"].asInt(), i == 0 ? 2000 : -2000);
            EXPECT_EQ(jogs[i]["feedrate"].asInt(), 1000000000);
        }
        std::vector<int> jobIds;
        for (const Json::Value& job : fixture.server.jobs()) jobIds.push_back(job["id"].asInt());
        // Guards the index below, since size() - 2 would wrap around with fewer than two jobs.
        // Counting from the end picks this case's load and unload even if jobs of earlier cases
        // are still listed.
        ASSERT_GE(jobIds.size(), 2u);
        EXPECT_EQ(cancels[0]["id"].asInt(), jobIds[jobIds.size() - 2]);
        EXPECT_EQ(cancels[1]["id"].asInt(), jobIds.back());
        dialog->close();
    }
}

TEST_F(DirectControlsTest, TheSelectorRereadsTheOtherExtrudersTemperatures) {
    auto dialog = open("Twin");
    QLabel* current = dialog->findChild<QLabel*>(QStringLiteral("currentTemperature"));
    // Left (toolhead 1) is heating toward 210 and stands at 200.
    EXPECT_EQ(current->text(), "200" + kDegrees);
    EXPECT_EQ(heat(dialog.get())->text(), "Stop Heating");
    // Index 1 is the right extruder, toolhead 0, which stands at 30 and is not heating. The labels
    // are read without waiting, so they must change within this call.
    selector(dialog.get())->setCurrentIndex(1);
    EXPECT_EQ(current->text(), "30" + kDegrees);
    EXPECT_EQ(heat(dialog.get())->text(), "Heat");
    EXPECT_EQ(heat(dialog.get())->toolTip(),
              "Start heating the extruder to the target temperature");
}

TEST_F(DirectControlsTest, TemperatureListsShorterThanTheToolheadDisableHeat) {
    testsupport::LogCapture log;
    auto dialog = open("Short");
    // The left extruder is selected at first, and that is the toolhead missing from both lists.
    // The dialog has to log this and disable heating, not read past the end.
    EXPECT_EQ(dialog->extruderControls().selectedToolhead(), 1);
    EXPECT_FALSE(heat(dialog.get())->isEnabled());
    EXPECT_NE(log.text().find("Sanitize error"), std::string::npos);
    // The right extruder is reported and can be heated.
    selector(dialog.get())->setCurrentIndex(1);
    EXPECT_TRUE(heat(dialog.get())->isEnabled());
}

TEST_F(DirectControlsTest, HomeAndStopBeforeAnyMove) {
    testsupport::LogCapture log;
    auto dialog = open("Solo");
    button(dialog.get(), "Home Axes")->click();
    const std::vector<Json::Value> homes = requests("home");
    ASSERT_EQ(homes.size(), 1u);
    EXPECT_EQ(homes[0]["machine_name"].asString(), "Solo");

    // "Stop" with no move made asks to cancel the invalid job id; the
    // service's refusal is only logged.
    log.clear();
    button(dialog.get(), "Stop")->click();
    const std::vector<Json::Value> cancels = requests("canceljob");
    ASSERT_EQ(cancels.size(), 1u);
    // -1 stands for no move made yet. "Home Axes" was clicked before and did not change it, so
    // "Stop" does not aim at the homing.
    EXPECT_EQ(cancels[0]["id"].asInt(), -1);
    EXPECT_NE(log.text().find("After stop job ID: -1"), std::string::npos);
}

TEST_F(DirectControlsTest, CalibrationRunsBetweenItsTwoMessages) {
    auto dialog = open("Old Quintor");
    // Starts at a count that cannot occur here, so the check for 0 also fails if the first box
    // never ran the callback.
    std::size_t requestsWhileAsking = 99;
    testsupport::qt::ModalAnswerer answerer;
    // The answers are used in order: the first box counts the requests before it is confirmed, the
    // second is simply confirmed. That count shows that nothing is sent until the user agrees.
    answerer
        .run([&](QWidget* box) {
            requestsWhileAsking = requests("quor_calibration").size();
            EXPECT_TRUE(testsupport::qt::ModalAnswerer::clickCaption(box, "&OK"));
        })
        .pressCaption("&OK");
    // Both message boxes are answered inside this click, so everything below sees the finished
    // calibration.
    button(dialog.get(), "Run Calibration Script")->click();
    ASSERT_EQ(answerer.shown().size(), 2u);
    EXPECT_EQ(answerer.shown()[0].title, "Quintor Calibration");
    EXPECT_EQ(requestsWhileAsking, 0u);
    EXPECT_EQ(answerer.shown()[1].text, "Quintor Calibration completed!");
    const std::vector<Json::Value> calibrations = requests("quor_calibration");
    ASSERT_EQ(calibrations.size(), 1u);
    EXPECT_EQ(calibrations[0]["machine_name"].asString(), "Old Quintor");
}

TEST_F(DirectControlsTest, AFailedCalibrationShowsNoCompletion) {
    fixture.server.refuse("quor_calibration", "MachineStateException", "busy");
    auto dialog = open("Old Quintor");
    testsupport::qt::ModalAnswerer answerer;
    answerer.pressCaption("&OK");
    testsupport::LogCapture log;
    dialog->slotCalibrateQuor();
    // One box means that the opening question appeared but the completion message did not. The
    // service's reason is looked for in the log.
    EXPECT_EQ(answerer.shown().size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(log.text().find("busy"), std::string::npos);

    // Other models have no script.
    auto other = open("Solo");
    // The button is hidden for this model, so the slot is called directly to reach its own check
    // of the model.
    other->slotCalibrateQuor();
    EXPECT_NE(log.text().find("Calibration only for Quors"), std::string::npos);
}

TEST(LEDSettingsTest, TheColourDialogChangesLiveAndCancelPutsTheSavedColourBack) {
    brindlex::LEDSettings settings;
    settings.setColor(Qt::red);
    // Returns while the dialog is still open, which lets the test change the colour and close the
    // dialog itself.
    settings.showColorDialog();
    auto* dialog = settings.findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(Qt::blue);
    // The setting follows the dialog before it is accepted. Rejecting it therefore has to restore
    // red, the colour from when the dialog was opened.
    EXPECT_EQ(settings.color(), QColor(Qt::blue));
    dialog->reject();
    EXPECT_EQ(settings.color(), QColor(Qt::red));
    // A later request builds a fresh dialog starting at the current colour.
    settings.showColorDialog();
    QColorDialog* again = nullptr;
    // The rejected dialog may still be a child at this point, so findChild() could return the old
    // one. Only the new dialog is visible.
    for (QColorDialog* d : settings.findChildren<QColorDialog*>()) {
        if (d->isVisible()) again = d;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->currentColor(), QColor(Qt::red));
    again->accept();
}

}  // namespace
