#include <core/preferences.h>
#include <model/editor_state.h>
#include <model/machine_selection.h>
#include <view/machine_selection_action.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <json/value.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Json::Value volume(int x, int y, int z) {
    Json::Value v(Json::arrayValue);
    v.append(x);
    v.append(y);
    v.append(z);
    return v;
}

// A record that stands for a printer type, not for a device: canPrint is false and there is no
// port. Two toolheads give 246 x 152 x 155, any other count 285 x 153 x 155.
Json::Value archetype(const char* profile, const char* type, int toolheads) {
    Json::Value p(Json::objectValue);
    p["canPrint"] = false;
    p["profile_name"] = profile;
    p["printerType"] = type;
    p["numberOfToolheads"] = toolheads;
    p["build_volume"] = toolheads == 2 ? volume(246, 152, 155) : volume(285, 153, 155);
    return p;
}

// Unlike archetype(), this names the printer and its port and takes the build volume from the
// caller, so a device can differ in size from the archetype of its type.
Json::Value attached(const char* name, const char* profile, const char* type, int toolheads,
                     const Json::Value& buildVolume, const char* portName) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["profile_name"] = profile;
    p["printerType"] = type;
    p["numberOfToolheads"] = toolheads;
    p["build_volume"] = buildVolume;
    p["port_name"] = portName;
    return p;
}

// The two attached printers of the tests: a two-extruder Corvela 2X on COM3
// and a one-extruder Corvela 2 on COM4.
Json::Value bench() {
    // The volume equals that of the two-toolhead archetype on purpose of the unplugging test,
    // which expects no volume change when one replaces the other.
    return attached("Bench Corvela 2X", "corvela_2x", "The Corvela 2X", 2, volume(246, 152, 155),
                    "COM3");
}

Json::Value spare() {
    return attached("Spare Corvela 2", "corvela_2", "The Corvela 2", 1, volume(220, 140, 160),
                    "COM4");
}

// The port entry carries the whole printer description. The same helper makes the ports of the
// starting state and the one that is plugged in again later.
Json::Value port(const char* name, const Json::Value& printer) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["printer"] = printer;
    return standin::Scenario::completePort(p, name);
}

// Both archetypes; the printers given are attached from the start, the ports
// of both printers are there and "connect" attaches their printer.
standin::Scenario scenario(const std::vector<Json::Value>& attached) {
    standin::Scenario s;
    s.printers.append(standin::Scenario::completePrinter(archetype("corvela_2", "The Corvela 2", 1),
                                                         "archetype 2"));
    s.printers.append(standin::Scenario::completePrinter(
        archetype("corvela_2x", "The Corvela 2X", 2), "archetype 2X"));
    for (const Json::Value& p : attached) {
        s.printers.append(standin::Scenario::completePrinter(p, p["name"].asString()));
    }
    s.ports.append(port("COM3", bench()));
    s.ports.append(port("COM4", spare()));
    return s;
}

std::string colorText(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

// Null needs its own text because clearing the selection also sends the selected signal, with a
// null printer.
std::string printerText(brindlex::Printer* p) { return p == nullptr ? "null" : p->key().name(); }

// Members are built in the order declared and destroyed in reverse, so the program home exists
// before the preferences and outlasts them. Each test gets a fresh fixture, and the selections are
// locals of the test body, so they are gone before the list their lambdas write to.
class MachineSelectionTest : public ::testing::Test {
protected:
    MachineSelectionTest() {
        // Six different numbers make a swapped side or a mixed-up component visible in the
        // recorded text.
        preferences.setLeftExtruderColor(QColor(1, 2, 3));
        preferences.setRightExtruderColor(QColor(4, 5, 6));
    }

    // Records the selection's signals as text, in order.
    void follow(MachineSelection& selection) {
        // Only signals sent after this call are recorded. A test that does not care about the
        // connection phase therefore settles first and follows afterwards.
        QObject::connect(&selection, &MachineSelection::selected, [this](brindlex::Printer* p) {
            seen.push_back("selected " + printerText(p));
        });
        QObject::connect(&selection, &MachineSelection::dualExtrusionUIToggled,
                         [this](bool on) { seen.push_back(on ? "dual on" : "dual off"); });
        QObject::connect(
            &selection, &MachineSelection::machineTypeChanged,
            [this](brindlex::Printer::Type t) { seen.push_back("type " + std::to_string(t)); });
        QObject::connect(&selection, &MachineSelection::printerKeyChanged,
                         [this](brindlex::Printer::Key k) { seen.push_back("key " + k.name()); });
        QObject::connect(&selection, &MachineSelection::extruderColorsChanged,
                         [this](QColor left, QColor right) {
                             seen.push_back("colors " + colorText(left) + " " + colorText(right));
                         });
    }

    // The swap hands over the recorded signals and leaves the list empty for the next step.
    std::vector<std::string> takeSeen() {
        std::vector<std::string> taken;
        taken.swap(seen);
        return taken;
    }

    // Attaches the printer of a port through the service, as the port list
    // does, and waits for the selection to hear of it.
    void connectPort(const char* name, MachineSelection& selection) {
        // The port must already be known here: portFromName throws std::out_of_range for a name it
        // does not find.
        connection.connectToPort(connection.portFromName(name));
        ASSERT_TRUE(testsupport::qt::waitUntil([&] {
            return selection.printer() != nullptr && selection.printer()->portName() == name;
        }));
    }

    // Waits until every signal the service sent so far has been handled.
    void settle() { ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc())); }

    apptest::ProgramHome home;
    Preferences preferences{Vantrell::Version(2, 4, 1, 43), nullptr};
    brindlex::BrindlexQt connection;
    std::vector<std::string> seen;
};

// With no device attached, the remembered type decides. Before the connection there is no printer
// to match it, so the selection is empty; afterwards the archetype of that type is chosen.
TEST_F(MachineSelectionTest, StartsEmptyThenConnectingPicksTheArchetypeThenAnAttachedPrinter) {
    testsupport::Standin standin(scenario({}));
    preferences.setLastMachineType(brindlex::Printer::CORVELA_2X);
    // The capture has to start before the selection is built, because the messages checked first
    // are written during its construction.
    testsupport::LogCapture log;
    MachineSelection selection(connection, &preferences, nullptr);
    follow(selection);
    EXPECT_EQ(selection.printer(), nullptr);
    EXPECT_EQ(log.messagesContaining("No machine for machineType found").size(), 1u);
    EXPECT_TRUE(log.hasMessageStartingWith("Initialized MachineSelection 0x"));
    EXPECT_EQ(log.messagesContaining(" with machine bot (0)").size(), 1u) << log.text();

    connection.connectToDaemon(*standin.clientAddress());
    settle();
    // Coming from no printer, everything counts as a change, so all five signals appear. The
    // number after "type" is the enum value, 4 for CORVELA_2X and 3 for CORVELA_2.
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"selected corvela_2x", "dual on", "type 4",
                                                    "key corvela_2x", "colors 1,2,3 4,5,6"}));
    EXPECT_FALSE(selection.printer()->canPrint());
    EXPECT_EQ(log.messagesContaining(" with machine The Corvela 2X (0x").size(), 1u);
    EXPECT_TRUE(log.hasMessageStartingWith("Updated MachineSelection 0x"));

    // A printer of another type and extruder count connects: it takes over.
    connectPort("COM4", selection);
    settle();
    EXPECT_EQ(takeSeen(),
              (std::vector<std::string>{"selected Spare Corvela 2", "dual off", "type 3",
                                        "key Spare Corvela 2", "colors 192,30,52 4,5,6"}));
    EXPECT_EQ(selection.machineType(), brindlex::Printer::CORVELA_2);
    EXPECT_FALSE(selection.dualExtrusionUI());
    // With a one-extruder printer the left color is not the stored 1,2,3 but 192,30,52, while the
    // right one still comes from the preferences.
    EXPECT_EQ(colorText(selection.extruderColor(0)), "192,30,52");
    EXPECT_EQ(colorText(selection.extruderColor(1)), "4,5,6");
}

// Being announced is not enough to take over the selection: the new record is an archetype, so the
// attached printer stays current.
TEST_F(MachineSelectionTest, AnArchetypeAnnouncedAsAddedIsNotSelected) {
    testsupport::Standin standin(scenario({spare()}));
    MachineSelection selection(connection, &preferences, nullptr);
    connection.connectToDaemon(*standin.clientAddress());
    settle();
    follow(selection);
    ASSERT_EQ(printerText(selection.printer()), "Spare Corvela 2");

    Json::Value announced = standin::Scenario::completePrinter(
        archetype("corvela_2x", "The Corvela 2X", 2), "announced");
    announced["state"] = "IDLE";
    standin->notify("printeradded", announced);
    // Without this wait the next check could pass merely because the notification had not arrived
    // yet.
    settle();
    EXPECT_TRUE(takeSeen().empty());
    EXPECT_EQ(printerText(selection.printer()), "Spare Corvela 2");
}

// Follows one printer through attach, unplug and return, checking the selection, the editor's
// build volume and the remembered type together. The selection under test is the one the editor
// state provides.
TEST_F(MachineSelectionTest, TheEditorFollowsAPrinterThatLeavesAndComesBack) {
    testsupport::Standin standin(scenario({bench()}));
    EditorState state(connection, &preferences, nullptr);
    MachineSelection& selection = *state.machineSelection();
    follow(selection);
    std::vector<std::string> volumes;
    QObject::connect(&state, &EditorState::buildVolumeChanged, [&](Vantrell::BoundingBox b) {
        volumes.push_back(QString("%1,%2,%3 %4,%5,%6")
                              .arg(b.xmin())
                              .arg(b.ymin())
                              .arg(b.zmin())
                              .arg(b.xmax())
                              .arg(b.ymax())
                              .arg(b.zmax())
                              .toStdString());
    });

    connection.connectToDaemon(*standin.clientAddress());
    settle();
    // The handshake announces the attached printer, then the connection is up.
    EXPECT_EQ(takeSeen(),
              (std::vector<std::string>{"selected Bench Corvela 2X", "dual on", "type 4",
                                        "key Bench Corvela 2X", "colors 1,2,3 4,5,6",
                                        "selected Bench Corvela 2X", "colors 1,2,3 4,5,6"}));
    // The box is centered in x and y and starts at zero in z: 246 x 152 x 155 gives -123 to 123,
    // -76 to 76 and 0 to 155. The printer was selected twice, yet the volume is reported once.
    EXPECT_EQ(volumes, std::vector<std::string>{"-123,-76,0 123,76,155"});
    EXPECT_EQ(preferences.lastMachineType(), brindlex::Printer::CORVELA_2X);
    // Kept to compare addresses later, which shows that the very same record returns and not an
    // equal copy.
    brindlex::Printer* const benchRecord = selection.printer();

    // Unplugged: the archetype of its type stands in (same volume: no change).
    standin->detachPort("COM3");
    // The wait ends as soon as the archetype is current; the settle after it lets the remaining
    // signals arrive before they are compared.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !selection.printer()->canPrint(); }));
    settle();
    // The archetype has the same type and extruder count as the unplugged printer, so only the key
    // differs and no "dual" or "type" entry appears.
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"selected corvela_2x", "key corvela_2x",
                                                    "colors 1,2,3 4,5,6"}));
    EXPECT_EQ(volumes.size(), 1u);

    // Plugged in again: the same record comes back and is selected.
    standin->attachPort(port("COM3", bench()));
    // The service reports the port some time after it is attached. Until then the lookup throws,
    // which counts as "not yet", so that connectPort() finds the port.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        try {
            connection.portFromName("COM3");
            return true;
        } catch (const std::out_of_range&) {
            return false;
        }
    }));
    connectPort("COM3", selection);
    settle();
    EXPECT_EQ(selection.printer(), benchRecord);
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"selected Bench Corvela 2X",
                                                    "key Bench Corvela 2X", "colors 1,2,3 4,5,6"}));

    // A one-extruder printer takes over; the editor takes its volume and the
    // preferences remember its type.
    connectPort("COM4", selection);
    settle();
    // Drops the signals of this takeover, so that the emptiness check below covers only the
    // unplugging of COM3.
    takeSeen();
    // Half of 220 is 110 and half of 140 is 70; the height of 160 is kept whole.
    EXPECT_EQ(volumes.back(), "-110,-70,0 110,70,160");
    EXPECT_EQ(preferences.lastMachineType(), brindlex::Printer::CORVELA_2);

    // A printer that is not current leaves: nothing changes.
    standin->detachPort("COM3");
    settle();
    EXPECT_TRUE(takeSeen().empty());
    EXPECT_EQ(printerText(selection.printer()), "Spare Corvela 2");
}

// Covers choosing by record, by key and by type, including choices that match nothing, and ends
// with the service stopping.
TEST_F(MachineSelectionTest, ExplicitChoicesAndTheConnectionGoingAway) {
    testsupport::Standin standin(scenario({bench(), spare()}));
    MachineSelection selection(connection, &preferences, nullptr);
    connection.connectToDaemon(*standin.clientAddress());
    settle();
    follow(selection);
    brindlex::Printer* const benchRecord =
        connection.printerFromKey(brindlex::MachineName("Bench Corvela 2X"));
    ASSERT_NE(benchRecord, nullptr);

    selection.select(benchRecord);
    takeSeen();
    EXPECT_EQ(colorText(selection.extruderColor(0)), "1,2,3");
    EXPECT_EQ(colorText(selection.extruderColor(1)), "4,5,6");
    // An index past the second extruder gives the right color too.
    EXPECT_EQ(colorText(selection.extruderColor(2)), "4,5,6");

    // Choosing the current printer again still sends selected and the colors, but no key, type or
    // dual signal, since none of those changed.
    selection.select(benchRecord);
    EXPECT_EQ(takeSeen(),
              (std::vector<std::string>{"selected Bench Corvela 2X", "colors 1,2,3 4,5,6"}));

    // Clearing sends selected alone. The left color falls back to 192,30,52, as with a
    // one-extruder printer, and the type becomes unknown.
    selection.select(nullptr);
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"selected null"});
    EXPECT_EQ(selection.machineType(), brindlex::Printer::TYPE_UNKNOWN);
    EXPECT_FALSE(selection.printerKey().valid());
    EXPECT_EQ(colorText(selection.extruderColor(0)), "192,30,52");
    EXPECT_EQ(colorText(selection.extruderColor(1)), "4,5,6");

    selection.selectKey(brindlex::MachineName("Spare Corvela 2"));
    EXPECT_EQ(printerText(selection.printer()), "Spare Corvela 2");
    // An unknown key clears the selection; it does not keep the previous printer.
    selection.selectKey(brindlex::MachineName("No Such Printer"));
    EXPECT_EQ(selection.printer(), nullptr);
    // Both the archetype and the bench printer have this type, and the attached one is preferred.
    selection.selectType(brindlex::Printer::CORVELA_2X);
    EXPECT_EQ(selection.printer(), benchRecord);
    takeSeen();

    testsupport::LogCapture log;
    // No printer of the scenario has this type. The current printer becomes null with a log
    // message but without a selected signal, unlike select(nullptr) above.
    selection.selectType(brindlex::Printer::QUINTOR_DUAL);
    EXPECT_EQ(selection.printer(), nullptr);
    EXPECT_TRUE(takeSeen().empty());
    EXPECT_EQ(log.messages(), std::vector<std::string>{"No machine for machineType found"});

    // Makes a printer current again, so that losing the connection has something to clear.
    selection.select(benchRecord);
    takeSeen();
    standin.stop();
    // Waits on the recorded signals, because settle() needs an answer from the service that has
    // just been stopped.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"selected null"});
    EXPECT_EQ(selection.printer(), nullptr);
}

// Checks both directions: an action follows the selection, and triggering it changes the
// selection. With both printers attached the spare one is current after connecting, so its action
// must start checked.
TEST_F(MachineSelectionTest, ActionsCheckThemselvesForTheCurrentPrinter) {
    testsupport::Standin standin(scenario({bench(), spare()}));
    MachineSelection selection(connection, &preferences, nullptr);
    connection.connectToDaemon(*standin.clientAddress());
    settle();
    ASSERT_EQ(printerText(selection.printer()), "Spare Corvela 2");

    MachineSelectionAction spareAction(&selection, brindlex::MachineName("Spare Corvela 2"),
                                       "Spare", nullptr);
    MachineSelectionAction benchAction(&selection, brindlex::MachineName("Bench Corvela 2X"),
                                       "Bench", nullptr);
    EXPECT_TRUE(spareAction.isCheckable());
    EXPECT_TRUE(spareAction.isChecked());
    EXPECT_FALSE(benchAction.isChecked());
    EXPECT_EQ(spareAction.text().toStdString(), "Spare");

    // Triggering a checkable action toggles it first; becoming checked is what selects its
    // printer.
    benchAction.trigger();
    EXPECT_EQ(printerText(selection.printer()), "Bench Corvela 2X");
    EXPECT_TRUE(benchAction.isChecked());
    // It never unchecks itself: an exclusive group in the menu does that.
    EXPECT_TRUE(spareAction.isChecked());

    // Unchecking chooses nothing.
    benchAction.trigger();
    // The second trigger toggles the action off, but its printer stays current.
    EXPECT_FALSE(benchAction.isChecked());
    EXPECT_EQ(printerText(selection.printer()), "Bench Corvela 2X");

    // The bench action is now unchecked although its printer is current. Going to the spare
    // printer and back makes the bench printer a new choice, and the action checks itself again
    // without being triggered.
    selection.selectKey(brindlex::MachineName("Spare Corvela 2"));
    selection.selectKey(brindlex::MachineName("Bench Corvela 2X"));
    EXPECT_TRUE(benchAction.isChecked());
}

}  // namespace
