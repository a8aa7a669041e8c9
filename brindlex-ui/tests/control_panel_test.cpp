#include <testsupport/log_capture.h>
#include <testsupport/qt/modal_answerer.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_home.h>
#include "machine_dialog_support.h"
#include "service_fixture.h"

#include <brindlex-ui/control_panel/control_panel.h>
#include <brindlex-ui/control_panel/port_list_model.h>
#include <brindlex-ui/control_panel/port_list_view.h>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using machines::button;
using machines::label;

// A connected Corvela 2 on COM3 and a free port COM4 on which "connect"
// attaches a Corvela 2X.
standin::Scenario shop() {
    Json::Value spare = machines::port("COM4", "Spare port");
    Json::Value attached(Json::objectValue);
    // This name is the key by which the service addresses the printer. The panel shows the printer
    // type instead, so rows and title read "The Corvela 2X".
    attached["name"] = "Spare 2X";
    attached["printerType"] = "The Corvela 2X";
    attached["numberOfToolheads"] = 2;
    spare["printer"] = attached;
    standin::Scenario s =
        machines::scenario({machines::printer("Shop Corvela 2", "The Corvela 2", 1, "COM3")},
                           {standin::Scenario::completePort(spare, "spare")});
    // A job keeps its printer busy until it is cancelled.
    s.settings.jobStepMs = 600000;
    return s;
}

// Reads the texts from the model, top row first, and copies them, so a result stays valid when
// rows are later removed.
std::vector<std::string> rowTexts(const brindlex::ControlPanel& panel) {
    std::vector<std::string> texts;
    const brindlex::PortListModel& model = panel.portList().portListModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.push_back(model.item(row)->text().toStdString());
    }
    return texts;
}

// The requests a panel sent, as "kind printer parent" with the printer's key.
struct Requests {
    // Connects one recording lambda to each of the three request signals. The lambdas hold this
    // object's address and the connections name no context object, so it must not be copied or
    // moved, and the panel must not emit these signals once it is gone.
    explicit Requests(brindlex::ControlPanel& panel) {
        auto record = [this](const char* kind) {
            return [this, kind](brindlex::Printer* printer, QWidget* parent) {
                seen.push_back({kind, printer, parent});
            };
        };
        QObject::connect(&panel, &brindlex::ControlPanel::requestDirectControls, record("direct"));
        QObject::connect(&panel, &brindlex::ControlPanel::requestOnboardPrefs, record("onboard"));
        QObject::connect(&panel, &brindlex::ControlPanel::requestFirmwareUpload,
                         record("firmware"));
    }
    struct Request {
        std::string kind;
        brindlex::Printer* printer;
        QWidget* parent;
    };
    // Entries stand in the order in which the signals were emitted, which lets a test check the
    // sequence by index.
    std::vector<Request> seen;
};

class ControlPanelTest : public testing::Test {
protected:
    // Connects the service before the panel is built, so the ports are already known and the first
    // one is current when this returns. Tests that need a panel without a connection set up the
    // two objects themselves.
    void open(standin::Scenario scenario = shop()) {
        fixture = std::make_unique<test::ServiceFixture>(std::move(scenario));
        fixture->connect();
        panel = std::make_unique<brindlex::ControlPanel>(*fixture->service);
        // Qt reports a child as visible only while its window is shown. Without this call shown()
        // would be false for every button.
        panel->show();
    }

    // Makes the row current through the view, so the panel reacts through the view's own selection
    // handling. Nothing is sent to the model directly.
    void select(int row) {
        brindlex::PortListView& list = panel->portList();
        list.setCurrentIndex(list.model()->index(row, 0));
    }

    QString text(const char* name) { return label(panel.get(), name)->text(); }
    bool shown(const char* buttonText) { return button(panel.get(), buttonText)->isVisible(); }
    bool enabled(const char* buttonText) { return button(panel.get(), buttonText)->isEnabled(); }
    // "enabled", "disabled" or "hidden" for each of the three machine buttons.
    std::vector<std::string> machineButtons() {
        // Visibility is tested first because a hidden button can still count as enabled. The
        // states come back in the order of the names below, whatever their values.
        std::vector<std::string> states;
        for (const char* name : {"&Direct Controls", "&Onboard Preferences", "&Upload Firmware"}) {
            states.push_back(!shown(name) ? "hidden" : enabled(name) ? "enabled" : "disabled");
        }
        return states;
    }
    // Repeats one state three times, to match the three names in machineButtons(). A fourth button
    // there needs a fourth entry here.
    static std::vector<std::string> all(const char* state) { return {state, state, state}; }

    // Members are destroyed in reverse order, so the panel goes before the fixture whose service
    // it was given, and the home directory goes last. Keep this order.
    testsupport::ScopedHome home;
    std::unique_ptr<test::ServiceFixture> fixture;
    std::unique_ptr<brindlex::ControlPanel> panel;
};

TEST_F(ControlPanelTest, WindowTitleIconAndDialogFlag) {
    open();
    EXPECT_EQ(panel->windowTitle(), "Vantrell Control Panel");
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Dialog));
    // The icon has to offer seven sizes, so losing one of its images fails here.
    EXPECT_EQ(panel->windowIcon().availableSizes().size(), 7);
    EXPECT_TRUE(label(panel.get(), "titleLabel")->font().bold());
}

TEST_F(ControlPanelTest, RowsFollowPortsAttachedAndDetached) {
    open();
    // A port with a printer is listed by its printer type, a port without one by its own name.
    EXPECT_EQ(rowTexts(*panel), (std::vector<std::string>{"The Corvela 2", "Spare port"}));

    fixture->server.attachPort(machines::port("COM7", "Bench bot"));
    // The new port reaches the panel as a notification, which needs the event loop to run, so the
    // row is not there yet when attachPort() returns.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return rowTexts(*panel).size() == 3; }));
    EXPECT_EQ(rowTexts(*panel).back(), "Bench bot");

    // A port announced a second time keeps its one row; the port attached
    // after it shows that the second announcement has been handled.
    fixture->server.notify("port_attached", machines::port("COM7", "Bench bot"));
    fixture->server.attachPort(machines::port("COM8", "Later bot"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return rowTexts(*panel).size() == 4; }));
    EXPECT_EQ(rowTexts(*panel),
              (std::vector<std::string>{"The Corvela 2", "Spare port", "Bench bot", "Later bot"}));

    // COM7 is in the middle of the list. Removing it must take out that row alone and move "Later
    // bot" from row 3 to row 2.
    fixture->server.detachPort("COM7");
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return rowTexts(*panel).size() == 3; }));
    EXPECT_EQ(rowTexts(*panel),
              (std::vector<std::string>{"The Corvela 2", "Spare port", "Later bot"}));
}

TEST_F(ControlPanelTest, ShowsTheSelectedPortAndItsPrinter) {
    open();
    // The first port is current from the start.
    EXPECT_EQ(text("titleLabel"), "The Corvela 2");
    EXPECT_EQ(text("statusLabel"), "Status: Idle");
    EXPECT_EQ(text("portNameLabel"), "COM3");
    EXPECT_FALSE(shown("Connect"));
    EXPECT_TRUE(shown("Disconnect"));
    EXPECT_EQ(machineButtons(), all("enabled"));
    const QPixmap* picture = label(panel.get(), "pictureLabel")->pixmap();
    ASSERT_NE(picture, nullptr);
    // QPixmap has no equality operator, so both pictures are compared as images.
    EXPECT_EQ(picture->toImage(), QPixmap(":/machines/corvela2.png").toImage());

    select(1);
    EXPECT_EQ(text("titleLabel"), "Spare port");
    EXPECT_EQ(text("statusLabel"), "Not Connected");
    EXPECT_EQ(text("portNameLabel"), "COM4");
    EXPECT_TRUE(shown("Connect"));
    EXPECT_FALSE(shown("Disconnect"));
    // The buttons stay in view but disabled here, as the row exists and only its printer is
    // absent. They are hidden when there is no row at all.
    EXPECT_EQ(machineButtons(), all("disabled"));
    picture = label(panel.get(), "pictureLabel")->pixmap();
    // A label without a picture may return a null pointer or hold a null pixmap, and either counts
    // as showing none.
    EXPECT_TRUE(picture == nullptr || picture->isNull());

    // The same printer while it works, and once it is done.
    select(0);
    // In this scenario a job step takes 600000 ms, ten minutes, so the job cannot finish by itself
    // during the test. The later return to "Idle" must therefore come from cancelJob().
    const int job = fixture->service->jog(brindlex::MachineName("Shop Corvela 2"), 2, 10, 100);
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return text("statusLabel") == "Status: Busy"; }));
    fixture->service->cancelJob(job);
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return text("statusLabel") == "Status: Idle"; }));
}

TEST_F(ControlPanelTest, AnEmptyListHidesTheMachineButtonsAndTheFirstPortSelectsItself) {
    open(machines::scenario({}));
    EXPECT_EQ(text("titleLabel"), "No printer selected");
    EXPECT_EQ(text("portNameLabel"), "");
    EXPECT_EQ(machineButtons(), all("hidden"));

    fixture->server.attachPort(machines::port("COM9", "Lonely port"));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return text("titleLabel") == "Lonely port"; }));
    // No test code selected a row, so the panel itself made the first arriving port current.
    EXPECT_EQ(panel->portList().currentIndex().row(), 0);
    EXPECT_EQ(text("statusLabel"), "Not Connected");
    EXPECT_EQ(text("portNameLabel"), "COM9");
    EXPECT_TRUE(shown("Connect"));
    EXPECT_EQ(machineButtons(), all("disabled"));

    fixture->server.detachPort("COM9");
    // Waits for the port name to become empty, since it is "COM9" until the panel has dealt with
    // the removal.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return text("portNameLabel").isEmpty(); }));
    EXPECT_EQ(text("titleLabel"), "No printer selected");
    EXPECT_EQ(machineButtons(), all("hidden"));
}

TEST_F(ControlPanelTest, ConnectAndDisconnectSendTheirRequestsAndTheStatusFollows) {
    open();
    select(1);
    button(panel.get(), "Connect")->click();
    // The request is read without waiting, so it has to be sent before click() returns.
    const std::vector<Json::Value> connects = machines::requests(fixture->server, "connect");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0]["port_name"].asString(), "COM4");

    // The list names the new printer at once; the panel follows the
    // printer's next change.
    ASSERT_TRUE(
        testsupport::qt::waitUntil([&] { return rowTexts(*panel)[1] == "The Corvela 2X"; }));
    // Setting zero on toolhead 0 heats nothing, but it makes the service report the printer as
    // changed, and that report refreshes the panel.
    fixture->service->setToolheadTemperature(brindlex::MachineName("Spare 2X"), 0, 0);
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return text("statusLabel") == "Status: Idle"; }));
    EXPECT_EQ(text("titleLabel"), "The Corvela 2X");
    EXPECT_TRUE(shown("Disconnect"));
    EXPECT_FALSE(shown("Connect"));
    EXPECT_EQ(machineButtons(), all("enabled"));

    // Disconnect names the machine, not the port.
    button(panel.get(), "Disconnect")->click();
    const std::vector<Json::Value> disconnects = machines::requests(fixture->server, "disconnect");
    ASSERT_EQ(disconnects.size(), 1u);
    // The field has the same name as in the connect request, but here it carries the printer's
    // key, "Spare 2X", where connect carried "COM4".
    EXPECT_EQ(disconnects[0]["port_name"].asString(), "Spare 2X");
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return text("statusLabel") == "Not Connected"; }));
    // With the printer gone the title falls back to the port's own name, and the buttons return to
    // the state they had before connecting.
    EXPECT_EQ(text("titleLabel"), "Spare port");
    EXPECT_TRUE(shown("Connect"));
    EXPECT_FALSE(shown("Disconnect"));
    EXPECT_EQ(machineButtons(), all("disabled"));
    // The removed printer keeps its row's text until the port goes.
    EXPECT_EQ(rowTexts(*panel)[1], "The Corvela 2X");
}

TEST_F(ControlPanelTest, AFailedConnectNamesThePort) {
    testsupport::LogCapture log;
    open();
    fixture->server.refuse("connect", "PortBusyError", "the port is busy");
    select(1);
    // The message box runs its own event loop inside click(), so the answer has to be queued
    // beforehand. Otherwise click() would wait for somebody to press the button.
    testsupport::qt::ModalAnswerer seen;
    seen.pressCaption("&OK");
    button(panel.get(), "Connect")->click();
    ASSERT_EQ(seen.shown().size(), 1u);
    EXPECT_EQ(seen.last().title, "Failed to connect to printer");
    EXPECT_EQ(seen.last().text, "Couldn't connect to port COM4");
    // The user is told only which port failed. The reason given by the service goes to the log.
    EXPECT_NE(log.text().find("the port is busy"), std::string::npos);
}

TEST_F(ControlPanelTest, RequestsCarryTheSelectedPrinterAndThePanel) {
    open();
    Requests requests(*panel);
    button(panel.get(), "&Direct Controls")->click();
    button(panel.get(), "&Onboard Preferences")->click();
    button(panel.get(), "&Upload Firmware")->click();

    // Looks the printer up by its key and compares pointers below, so each signal must pass on the
    // service's own object and not an equal copy.
    brindlex::Printer* printer =
        fixture->service->printerFromKey(brindlex::MachineName("Shop Corvela 2"));
    ASSERT_NE(printer, nullptr);
    // This must stop the test on failure, because the loop below indexes three entries.
    ASSERT_EQ(requests.seen.size(), 3u);
    const char* kinds[] = {"direct", "onboard", "firmware"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests.seen[i].kind, kinds[i]);
        EXPECT_EQ(requests.seen[i].printer, printer);
        EXPECT_EQ(requests.seen[i].parent, panel.get());
    }
}

TEST_F(ControlPanelTest, RequestsWithoutASelectedPortAreLoggedAndDropped) {
    testsupport::LogCapture log;
    open(machines::scenario({}));
    Requests requests(*panel);
    // Drops whatever opening the panel has logged, so the message found below must come from the
    // calls that follow.
    log.clear();
    // The slots are called directly because the machine buttons are hidden when the list is empty.
    // With no current row, each has to notice the invalid index and return.
    panel->showDirectControls();
    panel->showOnboardPreferences();
    panel->showFirmwareUpload();
    panel->connectToPort();
    panel->disconnectFromPort();
    EXPECT_TRUE(requests.seen.empty());
    EXPECT_NE(log.text().find("Invalid PortListModel index"), std::string::npos);
    EXPECT_TRUE(machines::requests(fixture->server, "connect").empty());
}

TEST_F(ControlPanelTest, UnconnectedPanelWaitsForTheService) {
    fixture = std::make_unique<test::ServiceFixture>(shop());
    panel = std::make_unique<brindlex::ControlPanel>(*fixture->service);
    // Before the first connection the title is empty. "No printer selected" appears only once the
    // service is connected and has no ports.
    EXPECT_EQ(text("titleLabel"), "");
    EXPECT_EQ(panel->portList().model()->rowCount(), 0);

    fixture->connect();
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return text("titleLabel") == "The Corvela 2"; }));
    EXPECT_EQ(text("statusLabel"), "Status: Idle");
}

TEST_F(ControlPanelTest, ALostServiceLeavesThePanelAsItWasUntilItIsBack) {
    open();
    select(1);
    ASSERT_EQ(text("titleLabel"), "Spare port");
    fixture->standin.stop();
    // The client notices the loss some time after stop() returns. Selecting a row earlier could
    // still update the panel and spoil the checks below.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !fixture->service->isConnected(); }));
    // A selection change while the service is away changes nothing shown.
    select(0);
    // Row 0 is current now, yet the labels still describe row 1, so selection and display differ
    // until the service returns.
    EXPECT_EQ(text("titleLabel"), "Spare port");
    EXPECT_EQ(text("statusLabel"), "Not Connected");
    EXPECT_EQ(text("portNameLabel"), "COM4");
    EXPECT_TRUE(shown("Connect"));

    fixture->standin.start();
    fixture->connect();
    fixture->service->setToolheadTemperature(brindlex::MachineName("Shop Corvela 2"), 0, 0);
    // No further select() is needed: row 0 has been current since the change made during the
    // outage, and the panel catches up with it once the printer is reported again.
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return text("titleLabel") == "The Corvela 2"; }));
    EXPECT_EQ(text("statusLabel"), "Status: Idle");
    EXPECT_TRUE(shown("Disconnect"));
    EXPECT_EQ(machineButtons(), all("enabled"));
}

}  // namespace
