#include <testsupport/qt/wait.h>
#include "service_fixture.h"

#include <brindlex-ui/widgets/machine_combo_box.h>
#include <brindlex-ui/widgets/machine_list_model.h>
#include <brindlex-ui/widgets/machine_list_view.h>

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// What becomes the key depends on canPrint. An attached printer carries name as its "name" and its
// model as the profile name, while an archetype has no "name" at all and name goes into
// "profile_name". So printer("corvela_2", "The Corvela 2", 1, false) is found under "corvela_2".
Json::Value printer(const char* name, const char* type, int extruders, bool canPrint,
                    const char* port = "") {
    Json::Value p(Json::objectValue);
    p["canPrint"] = canPrint;
    if (canPrint) p["name"] = name;
    p["profile_name"] = canPrint ? std::string(type) : std::string(name);
    p["printerType"] = type;
    p["displayName"] = type;
    p["numberOfToolheads"] = extruders;
    p["port_name"] = port;
    return standin::Scenario::completePrinter(p, "printer");
}

// Printers of several models, attached and as archetypes.
standin::Scenario machines() {
    // Each attached printer has an archetype of the same printerType, which the switch between the
    // two kinds relies on. The tests count on three rows of either kind, so a printer added here
    // changes their numbers.
    standin::Scenario scenario;
    scenario.printers.append(printer("Left 2", "The Corvela 2", 1, true, "COM1"));
    scenario.printers.append(printer("Right 2X", "The Corvela 2X", 2, true, "COM2"));
    scenario.printers.append(
        printer("Old Quintor", "Quintor Single, Feedwise Mk6 or Mk7", 1, true, "COM5"));
    scenario.printers.append(printer("corvela_2", "The Corvela 2", 1, false));
    scenario.printers.append(printer("corvela_2x", "The Corvela 2X", 2, false));
    scenario.printers.append(
        printer("quintor_single", "Quintor Single, Feedwise Mk6 or Mk7", 1, false));
    return scenario;
}

// Keeps the order of the box, so a comparison checks the sorting as well as the filter. A null
// machine becomes "null" instead of crashing the test.
Names keys(const brindlex::MachineComboBox& box) {
    Names names;
    for (brindlex::Printer* p : box.machines()) names.push_back(p ? p->key().name() : "null");
    return names;
}

std::string key(const brindlex::Printer* p) { return p ? p->key().name() : "null"; }

class MachineListTest : public testing::Test {
protected:
    // Built with the scenario but not connected, which the first test needs.
    test::ServiceFixture fixture{machines()};
};

TEST_F(MachineListTest, WithoutAConnectionEverythingIsEmptyAndDisabled) {
    brindlex::MachineComboBox box(*fixture.service);
    EXPECT_EQ(box.model()->rowCount(), 0);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.machine(), nullptr);
    // Selecting a name that has no row must leave the box without a current entry.
    box.select(QString("Left 2"));
    EXPECT_EQ(box.comboBox()->currentIndex(), -1);
}

TEST_F(MachineListTest, FiltersForArchetypesToolsAndTheOlderModel) {
    fixture.connect();
    brindlex::MachineComboBox box(*fixture.service);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return box.model()->rowCount() == 3; }));
    EXPECT_TRUE(box.isEnabled());
    // The scenario appends "Right 2X" before "Old Quintor", so this order comes from sorting and
    // not from arrival. The text shown is the display name, not the key.
    EXPECT_EQ(keys(box), (Names{"Left 2", "Old Quintor", "Right 2X"}));
    EXPECT_EQ(box.comboBox()->itemText(0), "The Corvela 2");

    box.toggleSingleToolMachines(false);
    EXPECT_EQ(keys(box), (Names{"Right 2X"}));
    // The filters add up: single-tool machines are still switched off, so of the three archetypes
    // only the one with two toolheads is left.
    box.toggleArchetypes(true);
    EXPECT_TRUE(box.archetypesEnabled());
    EXPECT_EQ(keys(box), (Names{"corvela_2x"}));
    box.toggleSingleToolMachines(true);
    EXPECT_EQ(keys(box), (Names{"corvela_2x", "corvela_2", "quintor_single"}));
    box.setShowQuorArchetypes(false);
    EXPECT_EQ(keys(box), (Names{"corvela_2x", "corvela_2"}));
    box.toggleArchetypes(false);
    EXPECT_EQ(keys(box), (Names{"Left 2", "Old Quintor", "Right 2X"}));  // can print: stays
}

TEST_F(MachineListTest, SwitchingToArchetypesKeepsThePrinterModel) {
    fixture.connect();
    brindlex::MachineComboBox box(*fixture.service);
    box.select(QString("Left 2"));
    ASSERT_EQ(key(box.machine()), "Left 2");
    // "Left 2" is of type "The Corvela 2", so the selection moves to the archetype of that type,
    // and on the way back to the attached printer of the type.
    box.toggleArchetypes(true);
    EXPECT_EQ(key(box.machine()), "corvela_2");
    box.toggleArchetypes(false);
    EXPECT_EQ(key(box.machine()), "Left 2");

    // select() takes a model, a name or a printer; a model finds the attached printer of that type
    // while archetypes are off.
    box.select(brindlex::Printer::CORVELA_2X);
    EXPECT_EQ(key(box.machine()), "Right 2X");
    box.select(QString("Old Quintor"));
    EXPECT_EQ(key(box.machine()), "Old Quintor");
    box.select(fixture.service->printerFromKey(brindlex::MachineName("Left 2")));
    EXPECT_EQ(key(box.machine()), "Left 2");
}

TEST_F(MachineListTest, FollowsPrintersAddedAndRemoved) {
    fixture.connect();
    brindlex::MachineComboBox box(*fixture.service);
    std::vector<std::string> selected;
    QObject::connect(&box, &brindlex::MachineComboBox::machineSelected,
                     [&](brindlex::Printer* p) { selected.push_back(key(p)); });
    box.select(QString("Right 2X"));
    // Drops what the selection above has signalled, so that the empty list further down proves
    // that adding a printer signals nothing.
    selected.clear();

    Json::Value spare = printer("Spare 2X", "The Corvela 2X", 2, true, "COM7");
    fixture.server.notify("printeradded", spare);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return box.model()->rowCount() == 4; }));
    EXPECT_EQ(keys(box), (Names{"Left 2", "Old Quintor", "Right 2X", "Spare 2X"}));
    EXPECT_EQ(key(box.machine()), "Right 2X");  // rows that stay keep their place
    EXPECT_TRUE(selected.empty());

    Json::Value gone = printer("Right 2X", "The Corvela 2X", 2, true, "COM2");
    gone["state"] = "DISCONNECTED";
    fixture.server.notify("printerremoved", gone);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return box.model()->rowCount() == 3; }));
    EXPECT_EQ(keys(box), (Names{"Left 2", "Old Quintor", "Spare 2X"}));
    // back() needs an entry, hence the assertion. The test leaves open which printer takes over
    // from the removed one, and asks only that the last signal names the current machine and that
    // there is one.
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), key(box.machine()));
    EXPECT_NE(selected.back(), "null");

    // The connection goes: no rows, nothing selected, disabled.
    fixture.server.stop();
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return box.model()->rowCount() == 0; }));
    EXPECT_EQ(selected.back(), "null");
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.machine(), nullptr);
}

TEST_F(MachineListTest, ModelLooksUpByKeyAndShowsIcons) {
    fixture.connect();
    brindlex::MachineListModel model(*fixture.service, true);
    ASSERT_EQ(model.rowCount(), 3);
    brindlex::Printer* right = fixture.service->printerFromKey(brindlex::MachineName("Right 2X"));
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(model.contains(right));
    EXPECT_EQ(model.indexOf(right).row(), 2);
    EXPECT_EQ(model.machineAt(model.index(2, 0)), right);
    EXPECT_EQ(model.machineAt(QModelIndex()), nullptr);
    EXPECT_FALSE(model.item(0)->icon().isNull());
    // The service knows the archetype, but this model lists attached printers only, so the lookup
    // gives an invalid index.
    brindlex::Printer* archetype =
        fixture.service->printerFromKey(brindlex::MachineName("corvela_2"));
    EXPECT_FALSE(model.contains(archetype));
    EXPECT_FALSE(model.indexOf(archetype).isValid());

    brindlex::MachineListView view;
    view.setMachineModel(&model);
    std::vector<std::string> selected;
    QObject::connect(&view, &brindlex::MachineListView::machineSelected,
                     [&](brindlex::Printer* p) { selected.push_back(key(p)); });
    // Selecting from code moves the current row without a signal; only handleSelection() reports a
    // machine, which is why the list below holds "Left 2" and no "Right 2X".
    view.select(right);
    EXPECT_EQ(view.currentIndex().row(), 2);
    view.handleSelection(model.index(0, 0));
    EXPECT_EQ(selected, (std::vector<std::string>{"Left 2"}));
}

}  // namespace
