#include "eeprom_form_support.h"
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/onboard_preferences/eeprom_grama.h>
#include <brindlex-ui/onboard_preferences/json_spin_box.h>
#include <brindlex-ui/onboard_preferences/onboard_preferences.h>

#include <standin/answer.h>

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_home.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using brindlex::ui::OnboardPreferences;
using eeprom_form::editor;
using eeprom_form::valueAt;
using testsupport::parseJson;
using testsupport::qt::ModalAnswerer;
using testsupport::qt::waitUntil;

// The key under which the default scenario's printer is looked up, changed and removed.
const char kBench[] = "Bench Corvela 2X";

// The dialog's form; null when it has none.
brindlex::EepromGrama* formOf(OnboardPreferences& dialog) {
    return dialog.findChild<brindlex::EepromGrama*>();
}
const QString kNotPrinted = "Error displaying onboard preferences";

class OnboardPreferencesTest : public testing::Test {
protected:
    // The order counts: reading the map needs the connection, and that read is itself a request,
    // so the record is cleared afterwards and each test starts counting from zero.
    OnboardPreferencesTest() {
        fixture.connect();
        // The factory map as the client reads it (large positive integers
        // arrive as unsigned ones).
        factory = stored();
        fixture.server.clearRequests();
    }

    // Looked up by name on each call instead of being kept, since a printer can leave the service
    // during a test.
    brindlex::Printer* bench() {
        return fixture.service->printerFromKey(brindlex::MachineName(kBench));
    }

    // Opened as the widget factory opens it; fails the test when it does not open.
    std::unique_ptr<OnboardPreferences> open() {
        // The dialog belongs to the caller. The check is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value; after a failure the caller gets null.
        std::unique_ptr<OnboardPreferences> dialog(
            OnboardPreferences::create(*fixture.service, bench(), nullptr));
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->show();
        return dialog;
    }

    // What the stand-in holds for the printer now.
    Json::Value stored() { return fixture.service->readEeprom(bench()).getEepromMap(); }

    // Counts since the last clearRequests. A call of stored() sends a read_eeprom too, so it adds
    // to the count for that method.
    std::size_t requestCount(const char* method) {
        return machines::requests(fixture.server, method).size();
    }

    static QPushButton* button(OnboardPreferences& dialog, const char* text) {
        return machines::button(&dialog, text);
    }

    // Needs a dialog that has a form. The tests rely on the volume being 0.5 at first, so 0.75 is
    // an edit and 0.5 takes it back.
    static void setVolume(OnboardPreferences& dialog, double value) {
        editor<brindlex::JsonSpinBox>(*formOf(dialog), "Buzz Volume")->setValue(value);
    }

    // Declared ahead of the fixture, so the temporary home is in place before the service starts
    // and is removed only after it has gone.
    testsupport::ScopedHome home;
    test::ServiceFixture fixture;
    Json::Value factory;
};

TEST_F(OnboardPreferencesTest, OpensWithTheFormOfThePrintersMapAndItsButtons) {
    auto dialog = open();
    ASSERT_NE(formOf(*dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Onboard Preferences - The Corvela 2X");
    EXPECT_EQ(formOf(*dialog)->currentMap(), factory);
    EXPECT_EQ(eeprom_form::rowLabels(*formOf(*dialog)).front(), "Acceleration Settings");
    // The test read and the form's own.
    EXPECT_EQ(requestCount("read_eeprom"), 2u);

    // Listed from left to right; the loop below checks the positions as well as the tool tips.
    const struct {
        const char* text;
        const char* toolTip;
    } buttons[] = {
        {"&Cancel", "Close the dialog without saving any changes"},
        {"&Factory Reset", "Reset the Vantrell's onboard preferences to factory defaults"},
        {"&Write Changes", "Save changes to the onboard preferences to the printer"},
    };
    // Starts below zero so that a first button at the very left edge, x = 0, still passes the
    // comparison.
    int lastX = -1;
    for (const auto& b : buttons) {
        QPushButton* shown = button(*dialog, b.text);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toolTip(), b.toolTip);
        // Positions are converted to the dialog's coordinates, because a button's own position is
        // relative to its parent widget and may not be comparable with another's.
        EXPECT_GT(shown->mapTo(dialog.get(), QPoint()).x(), lastX) << b.text;
        lastX = shown->mapTo(dialog.get(), QPoint()).x();
    }
    // Cancel is the default, so pressing Enter does not write or reset anything, and there is
    // nothing to write before the first edit.
    EXPECT_TRUE(button(*dialog, "&Cancel")->isDefault());
    EXPECT_FALSE(button(*dialog, "&Write Changes")->isEnabled());
    // The filter row filters the form.
    auto* filter = dialog->findChild<QLineEdit*>();
    ASSERT_NE(filter, nullptr);
    // None of the three labels left contains "pressure", so the filter must look at more than the
    // label. K2 is the match, and the other two rows are the groups that lead to it.
    QTest::keyClicks(filter, "pressure");
    EXPECT_EQ(eeprom_form::shownRowLabels(*formOf(*dialog)),
              std::vector<std::string>({"Acceleration Settings", "Advance", "K2"}));
}

TEST(OnboardPreferencesOpening, RefusalsOfTheServiceOpenNoDialogAndSayWhy) {
    // Two hooks, because the refusals arise at different moments: scenario changes the data before
    // the service starts, while setUp acts on the running server once the client has connected.
    struct Case {
        const char* what;
        std::function<void(standin::Scenario&)> scenario;
        std::function<void(standin::Server&)> setUp;
        const char* text;
        const char* logged;
    };
    const auto none = [](standin::Scenario&) {};
    const auto nothing = [](standin::Server&) {};
    const std::vector<Case> cases = {
        {"a machine that is not ready", none,
         [](standin::Server& s) { s.changePrinter(kBench, parseJson(R"({"state": "BUSY"})")); },
         "Cannot edit onboard preferences while the printer is printing, in jog mode, or "
         "otherwise busy.",
         "MachineStateException"},
        {"no map for the firmware", [](standin::Scenario& s) { s.eepromMap = Json::Value(); },
         nothing, "No map found for this printer's firmware version.", "MissingEepromMapError"},
        {"another refusal of the service", none,
         [](standin::Server& s) { s.refuse("read_eeprom", "UnknownMachineError", "gone"); },
         "An error occurred displaying onboard preferences for firmware version 7.5.",
         "Brindlex exception: UnknownMachineError"},
        {"an answer without a map", none,
         [](standin::Server& s) {
             // A well-formed reply whose result is a list where a map belongs: the request
             // succeeds, and it is the client that must reject the content.
             s.setAnswer("read_eeprom", standin::Answer::fromJson(parseJson(R"({"result": []})")));
         },
         "An error occurred displaying onboard preferences for firmware version 7.5.",
         "Invalid EEPROM map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Home, service and log are made anew for each case, so no refusal or log line carries
        // over to the next.
        testsupport::ScopedHome home;
        standin::Scenario scenario = standin::Scenario::defaults();
        c.scenario(scenario);
        test::ServiceFixture fixture(scenario);
        fixture.connect();
        c.setUp(fixture.server);
        testsupport::LogCapture log;
        ModalAnswerer seen;
        // Must be queued before create is called, as create shows its message box and does not
        // return until it has been answered.
        seen.pressCaption("&OK");
        brindlex::Printer* bench = fixture.service->printerFromKey(brindlex::MachineName(kBench));
        ASSERT_NE(bench, nullptr);
        EXPECT_EQ(OnboardPreferences::create(*fixture.service, bench, nullptr), nullptr);
        // Exactly one box: a refusal must be neither silent nor reported twice.
        ASSERT_EQ(seen.shown().size(), 1u);
        EXPECT_EQ(seen.last().title, kNotPrinted);
        EXPECT_EQ(seen.last().text.toStdString(), c.text);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
}

TEST_F(OnboardPreferencesTest, AnEditUndoneByHandLeavesNothingToAskAbout) {
    auto dialog = open();
    // Has no answer queued, so it also guards against a question appearing when the dialog is
    // closed.
    ModalAnswerer none;  // any question fails the test
    setVolume(*dialog, 0.75);
    EXPECT_TRUE(button(*dialog, "&Write Changes")->isEnabled());
    // Back to the initial value, which disables the button again: being modified depends on
    // comparing values, not on whether an editor was touched. Both numbers are exact in binary, so
    // the comparison is not upset by rounding.
    setVolume(*dialog, 0.5);
    EXPECT_FALSE(button(*dialog, "&Write Changes")->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(none.shown().empty());
}

TEST_F(OnboardPreferencesTest, ClosingWithAnEditAsksWhetherToSave) {
    // The codes pick the button: 0 keeps the dialog open, 1 saves, 2 discards. The saving row has
    // to stay last, because it leaves 0.75 on the printer, and setting 0.75 in a later row would
    // then be no edit and raise no question.
    const struct {
        const char* answer;
        int code;
        bool staysOpen;
        bool written;
    } cases[] = {
        {"cancel", 0, true, false},
        {"close without saving", 2, false, false},
        {"save", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fixture.server.clearRequests();
        auto dialog = open();
        setVolume(*dialog, 0.75);
        ModalAnswerer seen;
        seen.pressCode(c.code);
        // Saving brings up a second box that reports success, and it needs an answer of its own;
        // the other rows show only the question.
        if (c.written) seen.pressCaption("&OK");
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        ASSERT_GE(seen.shown().size(), 1u);
        EXPECT_EQ(seen.shown()[0].title, "Save changes to onboard preferences before closing?");
        EXPECT_EQ(dialog->isVisible(), c.staysOpen);
        // The requests were cleared at the top of the loop, so this counts the writes of the
        // current row alone.
        EXPECT_EQ(requestCount("write_eeprom"), c.written ? 1u : 0u);
        if (c.staysOpen) {
            EXPECT_EQ(eeprom_form::valueIn(formOf(*dialog)->currentMap(), "buzz_volume")[0],
                      Json::Value(0.75));
        }
        if (c.written) {
            EXPECT_EQ(seen.shown()[1].title, "Successfully updated onboard preferences");
            EXPECT_EQ(eeprom_form::valueIn(stored(), "buzz_volume")[0], Json::Value(0.75));
        }
    }
}

TEST_F(OnboardPreferencesTest, WritingChangesExactlyTheEditedValues) {
    auto dialog = open();
    brindlex::EepromGrama& form = *formOf(*dialog);
    editor<brindlex::JsonSpinBox>(form, "Z Hold Offset")->setValue(-7);
    // The index picks the second of the row's two editors; the first keeps its large value, which
    // is checked further down.
    editor<brindlex::JsonSpinBox>(form, "Filament Lifetime", 1)->setValue(123);
    ModalAnswerer seen;
    seen.pressCaption("&OK");
    button(*dialog, "&Write Changes")->click();
    ASSERT_EQ(seen.shown().size(), 1u);
    EXPECT_EQ(seen.last().title, "Successfully updated onboard preferences");
    EXPECT_FALSE(button(*dialog, "&Write Changes")->isEnabled());
    EXPECT_FALSE(form.isModified());

    // The printer holds the two edits and every other value to the last bit,
    // the 64-bit value beyond a double's precision included.
    Json::Value expected = factory;
    valueAt(expected, "z_hold_offset")[0] = -7;
    // JsonCpp treats values of different type as unequal even when the numbers agree, so the
    // expected value is built with the type the client reads back.
    valueAt(expected, "filament_lifetime")[1] = Json::Int64(123);
    const Json::Value now = stored();
    EXPECT_EQ(now, expected) << testsupport::jsonDifference(now, expected);
    // This number is 2^53 + 1. A double would round it to 9007199254740992, so it survives only if
    // untouched values bypass the editors' floating-point numbers.
    EXPECT_EQ(eeprom_form::valueIn(now, "filament_lifetime")[0].asLargestInt(), 9007199254740993);

    // Nothing left to ask about.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(seen.shown().size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(OnboardPreferencesTest, ARefusedWriteKeepsTheEdits) {
    auto dialog = open();
    setVolume(*dialog, 0.75);
    // Set after the dialog has opened and for writing only, so both the opening read and the final
    // stored() are answered as usual.
    fixture.server.refuse("write_eeprom", "MachineStateException", "busy");
    testsupport::LogCapture log;
    ModalAnswerer seen;
    seen.pressCaption("&OK");
    button(*dialog, "&Write Changes")->click();
    ASSERT_EQ(seen.shown().size(), 1u);
    EXPECT_EQ(seen.last().title, "Failed to save onboard preferences");
    EXPECT_TRUE(log.contains("busy")) << log.text();
    // The edits must stay in the form and the button usable, so that the user can try again once
    // the printer is free.
    EXPECT_TRUE(formOf(*dialog)->isModified());
    EXPECT_TRUE(button(*dialog, "&Write Changes")->isEnabled());
    EXPECT_EQ(stored(), factory);
}

TEST_F(OnboardPreferencesTest, FactoryResetAsksFirstThenShowsWhatThePrinterHolds) {
    auto dialog = open();
    // Something other than the factory values on the printer, and an edit.
    setVolume(*dialog, 0.75);
    {
        // Kept in its own scope so that this success box is not counted in the totals checked
        // below.
        ModalAnswerer ok;
        ok.pressCaption("&OK");
        button(*dialog, "&Write Changes")->click();
    }
    setVolume(*dialog, 0.25);

    ModalAnswerer seen;
    // Code 0 is "&Cancel", the first of the two buttons listed below. At this point the form holds
    // an unsaved 0.25 over the 0.75 on the printer, and cancelling must keep that edit.
    seen.pressCode(0);
    button(*dialog, "&Factory Reset")->click();
    ASSERT_EQ(seen.shown().size(), 1u);
    EXPECT_EQ(seen.last().title, "Are you sure you want to factory reset?");
    EXPECT_EQ(seen.last().buttons, QStringList({"&Cancel", "&Reset"}));
    EXPECT_EQ(requestCount("reset_eeprom_completely"), 0u);
    EXPECT_TRUE(formOf(*dialog)->isModified());

    // A confirmed reset shows two boxes, the question and the result, so the total goes from 1 to
    // 3. The failing reset further down adds two more, which makes 5.
    seen.pressCode(1).pressCaption("&OK");
    button(*dialog, "&Factory Reset")->click();
    ASSERT_EQ(seen.shown().size(), 3u);
    EXPECT_EQ(seen.last().title, "Successfully reset onboard preferences");
    // Every value is the printer's, untouched by what the editors can show
    // (the 64-bit values beyond a double's precision among them).
    EXPECT_EQ(stored(), factory);
    EXPECT_EQ(formOf(*dialog)->currentMap(), factory)
        << testsupport::jsonDifference(formOf(*dialog)->currentMap(), factory);
    EXPECT_FALSE(formOf(*dialog)->isModified());
    EXPECT_FALSE(button(*dialog, "&Write Changes")->isEnabled());

    // A reset that fails says so and leaves the form alone.
    setVolume(*dialog, 0.25);
    // The question is still asked and confirmed; the refusal comes only with the request itself,
    // so the result box carries the error title.
    fixture.server.refuse("reset_eeprom_completely", "MachineStateException", "busy");
    seen.pressCode(1).pressCaption("&OK");
    button(*dialog, "&Factory Reset")->click();
    ASSERT_EQ(seen.shown().size(), 5u);
    EXPECT_EQ(seen.last().title, "Error resetting onboard preferences");
    EXPECT_TRUE(formOf(*dialog)->isModified());
}

TEST_F(OnboardPreferencesTest, APrinterThatLeavesDisablesTheFormAndIsReadAgainWhenBack) {
    auto dialog = open();
    QPushButton* reset = button(*dialog, "&Factory Reset");
    QPushButton* write = button(*dialog, "&Write Changes");
    fixture.server.removePrinter(kBench);
    // The removal reaches the client as a notification, so its effect has to be waited for. Cancel
    // must remain usable, or the dialog could not be closed by its button.
    ASSERT_TRUE(waitUntil([&] { return !formOf(*dialog)->isEnabled(); }));
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(write->isEnabled());
    EXPECT_TRUE(button(*dialog, "&Cancel")->isEnabled());

    // Back, with other values on board.
    Json::Value changed = factory;
    valueAt(changed, "buzz_volume")[0] = 0.125;
    Json::Value answer(Json::objectValue);
    answer["result"] = changed;
    // Limits the changed map to a single read, the one made when the printer returns.
    answer["times"] = 1;
    fixture.server.setAnswer("read_eeprom", standin::Answer::fromJson(answer));
    Json::Value record = standin::Scenario::defaults().printers[0];
    // The answer is already in place at this point, as the printer's return is what sets off the
    // new read.
    fixture.server.addPrinter(record);
    ASSERT_TRUE(waitUntil([&] { return formOf(*dialog)->isEnabled(); }));
    EXPECT_EQ(formOf(*dialog)->currentMap(), changed);
    EXPECT_FALSE(formOf(*dialog)->isModified());
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(write->isEnabled());

    // Back again, but unreadable: the form stays as it was, disabled.
    fixture.server.removePrinter(kBench);
    ASSERT_TRUE(waitUntil([&] { return !formOf(*dialog)->isEnabled(); }));
    // Refused before the printer is added back, so the read caused by its return is the one that
    // fails.
    fixture.server.refuse("read_eeprom", "MachineStateException", "busy");
    ModalAnswerer seen;
    seen.pressCaption("&OK");
    fixture.server.addPrinter(record);
    // The error box comes from a notification and not from a call made here, so the test has to
    // wait for it.
    ASSERT_TRUE(seen.waitForShown(1));
    EXPECT_EQ(seen.last().title, "Error reading onboard preferences");
    EXPECT_FALSE(formOf(*dialog)->isEnabled());
    EXPECT_EQ(formOf(*dialog)->currentMap(), changed);
}

TEST_F(OnboardPreferencesTest, LosingTheServiceRunsTheClosePath) {
    auto dialog = open();
    setVolume(*dialog, 0.75);
    ModalAnswerer seen;
    // Queued before the service stops, because the question is raised by the lost connection and
    // not by a key or button. Code 2 closes without saving, as there is no service left to write
    // to.
    seen.pressCode(2);
    fixture.standin.stop();
    ASSERT_TRUE(seen.waitForShown(1));
    EXPECT_EQ(seen.last().title, "Save changes to onboard preferences before closing?");
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
}

TEST_F(OnboardPreferencesTest, AFailedSecondReadLeavesTheButtonsOnly) {
    testsupport::LogCapture log;
    fixture.server.refuse("read_eeprom", "MachineStateException", "busy now");
    // Constructed directly, as create gives no dialog when the map cannot be read. This reaches
    // the state in which the constructor's own read fails.
    OnboardPreferences dialog(*fixture.service, bench());
    dialog.show();
    EXPECT_EQ(formOf(dialog), nullptr);
    EXPECT_TRUE(log.contains("busy now")) << log.text();
    EXPECT_FALSE(button(dialog, "&Write Changes")->isEnabled());
    // No form means no filter row either, as there would be nothing to filter.
    EXPECT_TRUE(dialog.findChildren<QLineEdit*>().isEmpty());

    // A reset still resets the printer; closing asks nothing.
    fixture.server.clearAnswers();
    ModalAnswerer seen;
    // One answer is enough: with no form to refresh, the reset shows its question and no second
    // box.
    seen.pressCode(1);
    button(dialog, "&Factory Reset")->click();
    EXPECT_EQ(seen.shown().size(), 1u);
    EXPECT_EQ(requestCount("reset_eeprom_completely"), 1u);
    // Called directly since the button is disabled; without a form it must log and return instead
    // of reaching through a null pointer.
    dialog.writeChanges();
    EXPECT_TRUE(log.contains("Grama is null"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(seen.shown().size(), 1u);
}

}  // namespace
