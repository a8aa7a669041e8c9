#include <core/preferences.h>
#include <model/machine_selection.h>
#include <view/printer_menu.h>

#include <app_support/program_home.h>
#include "printer_fixtures.h"

#include <testsupport/qt/wait.h>

#include <brindlex-ui/control_panel/control_panel.h>
#include <brindlex-ui/core/widget_factory.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace printertest;

// Which machine windows the menu offers: "panel" when the control panel is
// visible, "tools" when onboard preferences and firmware upload are enabled.
std::string offers(const PrinterMenu& menu) {
    // A connected Quintor gives "panel tools", a connected Corvela 2 gives "tools" and a Corvela
    // archetype gives an empty text.
    std::string text;
    if (menu.controlPanelAction()->isVisible()) text += "panel";
    // Both actions have to agree, so the text below can stand for the pair. It is an expectation
    // because gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(menu.onboardPreferencesAction()->isEnabled(),
              menu.firmwareUploadAction()->isEnabled());
    if (menu.firmwareUploadAction()->isEnabled()) text += text.empty() ? "tools" : " tools";
    return text;
}

QAction* entryNamed(const PrinterMenu& menu, const std::string& text, int nth = 0) {
    for (QAction* a : menu.printerTypeMenu()->actions()) {
        // nth goes down just when the text matches, so nth = 1 passes over the first match and
        // returns the second.
        if (a->text().toStdString() == text && nth-- == 0) return a;
    }
    ADD_FAILURE() << "no entry " << text;
    return nullptr;
}

// The lower part of the menu, in menu order, when a Corvela 2 is connected and its own archetype
// is therefore left out.
const char kArchetypesBut2[] =
    "The Corvela 2X|The Corvela (Dual)|The Corvela|Quintor (Dual)|Quintor";

// The factory is built from the connection, so connection has to stay declared above it.
class PrinterMenuTest : public ::testing::Test {
protected:
    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    brindlex::BrindlexQt connection;
    brindlex::WidgetFactory factory{connection, nullptr};
};

// A type appears either as a connected printer or as an archetype. With a Quintor connected,
// "Quintor" moves above the separator and is missing below it, which leaves five archetypes.
TEST_F(PrinterMenuTest, ListsConnectedPrintersThenTheArchetypesOfTheOtherTypes) {
    struct Case {
        const char* name;
        std::vector<Json::Value> attached;
        // Stored as the last machine type. With nothing attached, it decides which archetype
        // becomes current.
        brindlex::Printer::Type preferred;
        std::string entries;
        // The panel goes with the Quintor types, connected or not; the tools need a connected
        // printer of either kind.
        std::string offers;
    };
    const Case cases[] = {
        {"archetypes only",
         {},
         brindlex::Printer::CORVELA_2,
         "No Connected Vantrell (off)|---|The Corvela 2 *|The Corvela 2X|The Corvela (Dual)|"
         "The Corvela|Quintor (Dual)|Quintor",
         ""},
        {"a connected Corvela 2",
         {attached("Bench", kCorvela2, 1)},
         brindlex::Printer::CORVELA_2,
         std::string("The Corvela 2 *|---|") + kArchetypesBut2,
         "tools"},
        {"a connected Quintor",
         {attached("Lab", kQuintorSingle, 1)},
         brindlex::Printer::QUINTOR_SINGLE,
         "Quintor *|---|The Corvela 2|The Corvela 2X|The Corvela (Dual)|The Corvela|"
         "Quintor (Dual)",
         "panel tools"},
        {"a Quintor archetype",
         {},
         brindlex::Printer::QUINTOR_DUAL,
         "No Connected Vantrell (off)|---|The Corvela 2|The Corvela 2X|The Corvela (Dual)|"
         "The Corvela|Quintor (Dual) *|Quintor",
         "panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The archetypes come first here and in another order than in the menu, so the expected
        // entries also show that the menu does its own sorting.
        std::vector<Json::Value> printers = allArchetypes();
        printers.insert(printers.end(), c.attached.begin(), c.attached.end());
        testsupport::Standin standin(scenario(printers));
        // Has to be stored before the selection is created and connected, and in each row, since
        // preferences is shared by all of them.
        preferences.setLastMachineType(c.preferred);
        brindlex::BrindlexQt client;
        MachineSelection selection(client, &preferences, nullptr);
        PrinterMenu menu(client, &factory, &selection);
        connectAndSettle(client, standin);

        EXPECT_EQ(menu.title().toStdString(), "&Vantrells");
        EXPECT_EQ(menu.printerTypeMenu()->title().toStdString(), "Type of &Vantrell");
        EXPECT_TRUE(menu.printerTypeMenu()->isEnabled());
        EXPECT_EQ(printerTypeEntries(menu), c.entries);
        EXPECT_EQ(offers(menu), c.offers);
    }
}

TEST_F(PrinterMenuTest, TwoPrintersOfOneTypeGiveTwoEntriesOfTheSameText) {
    std::vector<Json::Value> printers = allArchetypes();
    printers.push_back(attached("Bench", kCorvela2, 1));
    printers.push_back(attached("Shelf", kCorvela2, 1));
    testsupport::Standin standin(scenario(printers));
    MachineSelection selection(connection, &preferences, nullptr);
    PrinterMenu menu(connection, &factory, &selection);
    connectAndSettle(connection, standin);
    // Either printer may have become current, so the expected marks are worked out from the
    // selection. If it is Bench, bench is " *" and shelf is empty; otherwise it is the other way
    // round.
    const std::string bench = selection.printerKey().name() == "Bench" ? " *" : "";
    const std::string shelf = bench.empty() ? " *" : "";
    EXPECT_EQ(printerTypeEntries(menu),
              "The Corvela 2" + bench + "|The Corvela 2" + shelf + "|---|" + kArchetypesBut2);

    // Choosing the other one makes it current; one entry stays checked.
    QAction* other = entryNamed(menu, "The Corvela 2", bench.empty() ? 0 : 1);
    // Both entries have the same text, so the change of printer shows in the key's name and in the
    // mark that moves to the other entry.
    const std::string before = selection.printerKey().name();
    other->trigger();
    EXPECT_NE(selection.printerKey().name(), before);
    EXPECT_EQ(printerTypeEntries(menu),
              "The Corvela 2" + shelf + "|The Corvela 2" + bench + "|---|" + kArchetypesBut2);
}

// Takes one menu through a whole session: not connected, an archetype chosen, a printer plugged
// in, unplugged again, and the service stopped.
TEST_F(PrinterMenuTest, FollowsChoicesPrintersAndTheConnection) {
    PrinterMenu* menu = nullptr;
    testsupport::Standin standin(scenario(allArchetypes()));
    MachineSelection selection(connection, &preferences, nullptr);
    menu = new PrinterMenu(connection, &factory, &selection);

    // Not connected: nothing to choose, no machine windows.
    EXPECT_EQ(printerTypeEntries(*menu), "No Connected Vantrell (off)|---");
    EXPECT_EQ(offers(*menu), "");

    connectAndSettle(connection, standin);
    // Choosing an archetype entry selects it.
    entryNamed(*menu, "The Corvela 2X")->trigger();
    // An archetype is known by its profile name, and it cannot print.
    EXPECT_EQ(selection.printerKey().name(), "corvela_2x");
    EXPECT_EQ(selection.printer()->canPrint(), false);
    EXPECT_EQ(printerTypeEntries(*menu),
              "No Connected Vantrell (off)|---|The Corvela 2|The Corvela 2X *|The Corvela (Dual)|"
              "The Corvela|Quintor (Dual)|Quintor");
    EXPECT_EQ(offers(*menu), "");

    // A printer is plugged in: it becomes current and is listed above.
    standin->addPrinter(attached("Lab", kQuintorDual, 2));
    // The printer arrives asynchronously, so the test waits for the selection first and then
    // settles, which lets the remaining signals reach the menu before its text is read.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return selection.printerKey().name() == "Lab"; }));
    settle(connection);
    EXPECT_EQ(printerTypeEntries(*menu),
              "Quintor (Dual) *|---|The Corvela 2|The Corvela 2X|The Corvela (Dual)|The Corvela|"
              "Quintor");
    EXPECT_EQ(offers(*menu), "panel tools");

    // The control panel opens through the factory, with the menu's parent.
    menu->controlPanelAction()->trigger();
    // The panel is not handed back to the test, so it is looked for by type among the
    // application's top-level widgets.
    bool panelShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        panelShown = panelShown || qobject_cast<brindlex::ControlPanel*>(w) != nullptr;
    }
    EXPECT_TRUE(panelShown);

    // Unplugged: its archetype stands in.
    standin->removePrinter("Lab");
    // The replacement is the archetype of the unplugged printer's type, not the 2X chosen earlier.
    ASSERT_TRUE(testsupport::qt::waitUntil(
        [&] { return selection.printerKey().name() == "quintor_dual"; }));
    settle(connection);
    EXPECT_EQ(printerTypeEntries(*menu),
              "No Connected Vantrell (off)|---|The Corvela 2|The Corvela 2X|The Corvela (Dual)|"
              "The Corvela|Quintor (Dual) *|Quintor");
    EXPECT_EQ(offers(*menu), "panel");

    // The service goes: nothing to choose.
    standin.stop();
    // The archetypes come from the service too, so no printer is left once it stops and the menu
    // returns to its first state.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return selection.printer() == nullptr; }));
    EXPECT_EQ(printerTypeEntries(*menu), "No Connected Vantrell (off)|---");
    EXPECT_EQ(offers(*menu), "");
    // Deleted by hand, as it was created without a parent, and while the selection and connection
    // given to it still exist.
    delete menu;
}

}  // namespace
