// Finding and connecting the scanner among the service's ports, its machine
// name's USB descriptor, and the field of the name kept in the scanner's
// memory, against the service stand-in with simulated scanners.

#include <scan/camera.h>
#include <scan/context.h>
#include <scan/eeprom_name_line_edit.h>
#include <scan/velmarine_selection.h>

#include <app_support/program_home.h>

#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <json/value.h>

#include <QCamera>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using standin::Scenario;

// The defaults give a calibrated scanner named "Velmarine"; withScanners reads "port_name" back
// out of this record.
Json::Value scanner(const char* port, const char* serial, bool calibrated = true,
                    const char* name = "Velmarine") {
    Json::Value s(Json::objectValue);
    s["port_name"] = port;
    s["serial"] = serial;
    s["user_calibration"] = calibrated;
    s["name"] = name;
    return s;
}

Json::Value labelledPort(const char* name, const char* label) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["label"] = label;
    return Scenario::completePort(p, name);
}

// The default printers and their ports, and the scanners given.
Scenario withScanners(const std::vector<Json::Value>& scanners) {
    Scenario s = Scenario::defaults();
    for (const Json::Value& record : scanners) {
        s.scanners.append(Scenario::completeScanner(record, record["port_name"].asString()));
    }
    return s;
}

class ScanSelectionTest : public ::testing::Test {
protected:
    // Waits until every signal the service sent so far has been handled.
    void settle() { ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc())); }

    int requestCount(testsupport::Standin& standin, const std::string& method) {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const standin::RequestRecord& r : standin->requests()) count += r.method == method;
        return count;
    }

    // Lists attempts, not successes: a port whose connection was refused appears here too, and a
    // port tried twice appears twice.
    std::vector<std::string> connectedPorts(testsupport::Standin& standin) {
        std::vector<std::string> ports;
        for (const standin::RequestRecord& r : standin->requests()) {
            if (r.method == "connect_to_port") ports.push_back(r.params["port_name"].asString());
        }
        return ports;
    }

    // Records the selection's signals, each with whether it was connected
    // when it said so.
    void follow(Scan::VelmarineSelection& selection) {
        // The lambdas hold the selection by reference, which is sound because the connection ends
        // when the selection, its sender, is destroyed.
        QObject::connect(&selection, &Scan::VelmarineSelection::connected, [this, &selection] {
            seen.push_back("connected " + selection.machineName().name());
        });
        QObject::connect(&selection, &Scan::VelmarineSelection::disconnected, [this, &selection] {
            // The state is read inside the handler, so a selection that emitted the signal before
            // forgetting its scanner would leave a text that no test expects.
            seen.push_back(selection.isConnected() ? "disconnected while connected"
                                                   : "disconnected");
        });
    }

    // The count is a running total, not a number of new signals: after one entry has been seen,
    // the next is awaited with 2.
    bool waitForSeen(std::size_t count) {
        return testsupport::qt::waitUntil([&] { return seen.size() >= count; });
    }

    apptest::ProgramHome home;
    brindlex::BrindlexQt connection;
    std::vector<std::string> seen;
};

TEST_F(ScanSelectionTest, OnlyAPortLabelledExactlyVelmarineIsConnected) {
    Scenario scenario = withScanners({scanner("ttyACM0", "VM0001")});
    // Three near misses: lower case, a trailing space and upper case. Connecting to any of them
    // would add a port to the lists checked below.
    scenario.ports.append(labelledPort("ttyUSB1", "velmarine"));
    scenario.ports.append(labelledPort("ttyUSB2", "Velmarine "));
    scenario.ports.append(labelledPort("ttyUSB3", "VELMARINE"));
    testsupport::Standin standin(scenario);
    connection.connectToDaemon(*standin.clientAddress());
    // Capturing starts before the selection exists, so the messages about queued ports are not
    // missed.
    testsupport::LogCapture log;

    Scan::VelmarineSelection selection(connection);
    follow(selection);
    ASSERT_TRUE(waitForSeen(1));
    settle();

    EXPECT_EQ(seen, (std::vector<std::string>{"connected 23C1:B404:VM0001"}));
    EXPECT_EQ(connectedPorts(standin), (std::vector<std::string>{"ttyACM0"}));
    EXPECT_EQ(log.messagesContaining("Adding port to connection queue: "),
              (std::vector<std::string>{"Adding port to connection queue: ttyACM0"}));
    // The name's first two parts are hexadecimal numbers and the rest is the serial:
    // "23C1:B404:VM0001" gives 0x23C1, 0xB404 and "VM0001".
    const UsbDescriptor usb = selection.usbDescriptor();
    EXPECT_EQ(usb.vendorId, 0x23C1);
    EXPECT_EQ(usb.productId, 0xB404);
    EXPECT_EQ(usb.serial, "VM0001");
    // The camera path the service answered reaches the camera.
    ASSERT_TRUE(
        testsupport::qt::waitUntil([&] { return selection.camera()->qCamera() != nullptr; }));
    EXPECT_EQ(log.messagesContaining("connecting to camera device: synthetic:/").size(), 1u)
        << log.text();
}

TEST_F(ScanSelectionTest, TheCalibrationReadDecidesWhetherTheScannerIsReady) {
    for (const bool calibrated : {true, false}) {
        SCOPED_TRACE(calibrated ? "calibrated" : "not calibrated");
        testsupport::Standin standin(withScanners({scanner("ttyACM0", "VM0001", calibrated)}));
        Scan::VelmarineSelection selection(connection);
        // With no scanner connected there is nothing to mark, and the call reports that by
        // returning false.
        EXPECT_FALSE(selection.markCalibrated());
        EXPECT_FALSE(selection.isConnected());
        // The round before leaves two entries behind, which would satisfy waitForSeen(1) at once
        // and let the checks run too early.
        seen.clear();
        follow(selection);
        connection.connectToDaemon(*standin.clientAddress());
        ASSERT_TRUE(waitForSeen(1));
        EXPECT_TRUE(selection.isConnected());
        // Checked without a further wait: the calibration must already have been read when the
        // connected signal is emitted, so a receiver can rely on isReady in its handler.
        EXPECT_EQ(selection.isReady(), calibrated);
        EXPECT_EQ(requestCount(standin, "read_user_calibration_from_eeprom"), 1);
        // Written by a calibration: ready from then on.
        EXPECT_TRUE(selection.markCalibrated());
        EXPECT_TRUE(selection.isReady());

        // Losing the service counts as losing the scanner: the ready state ends with it, including
        // the one set by markCalibrated a few lines above.
        standin.stop();
        ASSERT_TRUE(waitForSeen(2));
        EXPECT_EQ(seen.back(), "disconnected");
        EXPECT_FALSE(selection.isReady());
        EXPECT_FALSE(selection.markCalibrated());
    }
}

TEST_F(ScanSelectionTest, ScannersQueuedBeforeTheServiceCameUpAreTriedInTurnUntilOneConnects) {
    testsupport::Standin standin(
        withScanners({scanner("ttyACM0", "VM0001"), scanner("ttyACM1", "VM0002"),
                      scanner("ttyACM2", "VM0003")}));
    // The first scanner's connection fails: the second is tried at once.
    standin::Answer refusal;
    refusal.kind = standin::Answer::Kind::Error;
    refusal.message = "Port busy";
    refusal.errorName = "PortBusyError";
    refusal.times = 1;
    standin->setAnswer("connect_to_port", refusal);

    // The selection is created before the service is reachable, so it learns of all three scanners
    // together once the connection is up.
    Scan::VelmarineSelection selection(connection);
    follow(selection);
    connection.connectToDaemon(*standin.clientAddress());
    ASSERT_TRUE(waitForSeen(1));
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"connected 23C1:B404:VM0002"}));
    // ttyACM0 is refused and ttyACM1 accepted; ttyACM2 is not tried, because the first success
    // ends the search.
    EXPECT_EQ(connectedPorts(standin), (std::vector<std::string>{"ttyACM0", "ttyACM1"}));

    // A scanner plugged in while one is connected is ignored.
    standin->attachScanner(Scenario::completeScanner(scanner("ttyACM3", "VM0004"), "late"));
    settle();
    EXPECT_EQ(connectedPorts(standin).size(), 2u);

    // Unplugging another scanner changes nothing; unplugging the connected
    // one lists the ports again and connects the next.
    standin->detachScanner("ttyACM2");
    settle();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(selection.machineName().name(), "23C1:B404:VM0002");

    standin->detachScanner("ttyACM1");
    // Three entries in total: the first connection, the loss of VM0002 and the new connection.
    ASSERT_TRUE(waitForSeen(3));
    EXPECT_EQ(seen, (std::vector<std::string>{"connected 23C1:B404:VM0002", "disconnected",
                                              "connected 23C1:B404:VM0001"}));
    // The new listing starts from the front again, so ttyACM0 gets a second attempt in spite of
    // its earlier refusal.
    EXPECT_EQ(connectedPorts(standin), (std::vector<std::string>{"ttyACM0", "ttyACM1", "ttyACM0"}));
}

TEST_F(ScanSelectionTest, LosingTheScannerForgetsItAndDropsItsCamera) {
    testsupport::Standin standin(withScanners({scanner("ttyACM0", "VM0001")}));
    connection.connectToDaemon(*standin.clientAddress());
    Scan::VelmarineSelection selection(connection);
    follow(selection);
    // Taken before any scanner is connected and kept, to show that one Camera object lasts through
    // connecting and losing a scanner while only the qCamera inside it comes and goes. Holders of
    // the pointer therefore need not fetch it again.
    std::shared_ptr<Scan::Camera> camera = selection.camera();
    ASSERT_TRUE(waitForSeen(1));
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return camera->qCamera() != nullptr; }));
    testsupport::LogCapture log;

    standin->detachScanner("ttyACM0");
    ASSERT_TRUE(waitForSeen(2));
    EXPECT_EQ(seen.back(), "disconnected");
    EXPECT_FALSE(selection.isConnected());
    EXPECT_EQ(camera->qCamera(), nullptr);
    EXPECT_EQ(selection.camera(), camera);
    EXPECT_TRUE(log.contains("Velmarine detached: ttyACM0"));
    EXPECT_THROW(selection.usbDescriptor(), std::runtime_error);

    // The service going away with no scanner connected still says so.
    standin.stop();
    // A second "disconnected" arrives with no "connected" in between, so receivers must not assume
    // that the two signals alternate.
    ASSERT_TRUE(waitForSeen(3));
    EXPECT_EQ(seen.back(), "disconnected");
    EXPECT_TRUE(log.contains("Brindlex disconnected"));
}

// What a machine name gives as a USB descriptor, or the error it raises.
TEST(ScanUsbDescriptor, MachineNamesAndTheirErrors) {
    // A vendor of -1 marks a name that must fail; serialOrError then holds the expected message
    // instead of the serial.
    struct Case {
        const char* name;
        int vendor;
        int product;
        const char* serialOrError;
    };
    // Only the first two colons separate, so "23c1:b404:VM:1" keeps "VM:1" as its serial, and the
    // serial may be empty although its colon may not be missing. Both numbers are hexadecimal and
    // limited to 16 bits: FFFF fits, while 10000 is 65536, one too many. The 18 digits of the last
    // case need 72 bits and fail earlier, in stoul itself.
    const Case cases[] = {
        {"ABCD:12:XY7", 0xABCD, 0x0012, "XY7"},
        {"ABCD:0012:", 0xABCD, 0x0012, ""},
        {"23c1:b404:VM:1", 0x23C1, 0xB404, "VM:1"},
        {"FFFF:0:x", 0xFFFF, 0, "x"},
        {"ABCD-0012", -1, -1, "Failed to create UsbDescriptor: missing colon"},
        {"ABCD:0012", -1, -1, "Failed to create UsbDescriptor: missing second colon"},
        {"10000:1:x", -1, -1, "bad numeric conversion: positive overflow"},
        {"1:10000:x", -1, -1, "bad numeric conversion: positive overflow"},
        {"XY:12:z", -1, -1, "invalid stoul argument"},
        {"::z", -1, -1, "invalid stoul argument"},
        {"1:FFFFFFFFFFFFFFFFFF:z", -1, -1, "stoul argument out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.vendor < 0) {
            try {
                Scan::usbDescriptorOf(c.name);
                ADD_FAILURE() << "no error";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), c.serialOrError);
            }
            continue;
        }
        const UsbDescriptor usb = Scan::usbDescriptorOf(c.name);
        EXPECT_EQ(usb.vendorId, c.vendor);
        EXPECT_EQ(usb.productId, c.product);
        EXPECT_EQ(usb.serial, c.serialOrError);
    }
}

TEST_F(ScanSelectionTest, TheDescriptorComesFromTheNameTheServiceAnswered) {
    testsupport::Standin standin(withScanners({scanner("ttyACM0", "VM0001")}));
    Scan::VelmarineSelection selection(connection);
    try {
        selection.usbDescriptor();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to create UsbDescriptor: not connected");
    }
    standin::Answer answer;
    answer.kind = standin::Answer::Kind::Result;
    answer.result["name"] = "ABCD-0012";
    standin->setAnswer("connect_to_port", answer);
    follow(selection);
    connection.connectToDaemon(*standin.clientAddress());
    ASSERT_TRUE(waitForSeen(1));
    EXPECT_EQ(selection.machineName().name(), "ABCD-0012");
    // A malformed name does not prevent the connection; the error appears only when the descriptor
    // is asked for, so callers must expect it even while a scanner is connected.
    EXPECT_THROW(selection.usbDescriptor(), std::runtime_error);
}

// The name field of the welcome and settings dialogs.
class ScanNameFieldTest : public ScanSelectionTest {
protected:
    // The names the field sent, in order.
    std::vector<std::string> savedNames(testsupport::Standin& standin) {
        std::vector<std::string> names;
        for (const standin::RequestRecord& r : standin->requests()) {
            if (r.method == "velmarine_save_name") names.push_back(r.params["name"].asString());
        }
        return names;
    }
};

TEST_F(ScanNameFieldTest, WithoutAScannerTheFieldSaysSoAndSendsNothing) {
    testsupport::Standin standin(withScanners({}));
    connection.connectToDaemon(*standin.clientAddress());
    Scan::Context context(standin.address(), connection, nullptr, nullptr, nullptr);
    Scan::EepromNameLineEdit field(context);
    EXPECT_FALSE(field.isEnabled());
    EXPECT_EQ(field.text(), "No Velmarine Connected");
    // 32767 is QLineEdit's default limit. The 15 used for a connected scanner would cut the
    // notice, which has 22 characters.
    EXPECT_EQ(field.maxLength(), 32767);
    // The field still holds the notice here, and saving must not send that text as a name.
    field.saveToEeprom();
    settle();
    EXPECT_TRUE(savedNames(standin).empty());
}

TEST_F(ScanNameFieldTest, AScannerThatConnectsFillsTheFieldAndLeavingEmptiesIt) {
    testsupport::Standin standin(withScanners({scanner("ttyACM0", "VM0001", true, "Atelier")}));
    Scan::Context context(standin.address(), connection, nullptr, nullptr, nullptr);
    Scan::EepromNameLineEdit field(context);
    ASSERT_FALSE(field.isEnabled());

    connection.connectToDaemon(*standin.clientAddress());
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return field.text() == "Atelier"; }));
    EXPECT_TRUE(field.isEnabled());
    // This limit counts UTF-16 units, not bytes: 15 accented letters fit the field but take 30
    // bytes, so saving has to shorten the text again.
    EXPECT_EQ(field.maxLength(), 15);

    field.setText(QStringLiteral("Workbench"));
    field.saveToEeprom();
    settle();
    EXPECT_EQ(savedNames(standin), (std::vector<std::string>{"Workbench"}));
    EXPECT_EQ(standin->scanners()[0]["name"].asString(), "Workbench");

    standin->detachScanner("ttyACM0");
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return !field.isEnabled(); }));
    // The full notice is back, so the limit of 15 must have been lifted before the text was set.
    EXPECT_EQ(field.text(), "No Velmarine Connected");
}

// Names longer than the scanner's 15 bytes lose whole characters from the
// end: accented letters take two bytes, emoji four (two UTF-16 units).
TEST_F(ScanNameFieldTest, ALongNameIsCutToWholeCharactersWithinFifteenBytes) {
    struct Case {
        QString typed;
        std::string sent;
    };
    const QString e = QString::fromUtf8("\xc3\xa9");              // é
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");  // U+1F600
    // Seven accented letters take 14 bytes and an eighth would make 16, so 15 become 7; with an
    // "a" after the seven, exactly 15 bytes fit. Four emoji are 16 bytes and become three. After
    // "ab" three emoji end at 14 bytes, and after "abc" at exactly 15. Thirteen letters and an
    // emoji would be 17 bytes, so the emoji goes entirely.
    const Case cases[] = {
        {e.repeated(15), e.repeated(7).toStdString()},
        {e.repeated(7) + QStringLiteral("a"), (e.repeated(7) + QStringLiteral("a")).toStdString()},
        {smile.repeated(4), smile.repeated(3).toStdString()},
        {QStringLiteral("ab") + smile.repeated(4),
         (QStringLiteral("ab") + smile.repeated(3)).toStdString()},
        {QStringLiteral("abcdefghijklm") + smile, "abcdefghijklm"},
        {QStringLiteral("abc") + smile.repeated(3),
         (QStringLiteral("abc") + smile.repeated(3)).toStdString()},
        {QString(), ""},
    };
    testsupport::Standin standin(withScanners({scanner("ttyACM0", "VM0001")}));
    connection.connectToDaemon(*standin.clientAddress());
    Scan::Context context(standin.address(), connection, nullptr, nullptr, nullptr);
    Scan::EepromNameLineEdit field(context);
    // The connecting scanner fills the field itself, so typing has to wait until that has
    // happened; before it, a save would send nothing.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] { return field.text() == "Velmarine"; }));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        field.setText(c.typed);
        field.saveToEeprom();
        expected.push_back(c.sent);
    }
    // The saves were sent one after another without waiting; settling lets them all arrive before
    // their order is compared.
    settle();
    const std::vector<std::string> sent = savedNames(standin);
    EXPECT_EQ(sent, expected);
    for (const std::string& name : sent) {
        EXPECT_LE(name.size(), 15u);
        // fromUtf8 puts a replacement character in place of a broken sequence, so a name cut in
        // the middle of a character would not come back unchanged.
        EXPECT_EQ(QString::fromUtf8(name.c_str()).toUtf8().toStdString(), name) << "not UTF-8";
    }
    // The last case is the empty text: it is sent like any other name and clears the one stored in
    // the scanner.
    EXPECT_EQ(standin->scanners()[0]["name"].asString(), "");
}

}  // namespace
