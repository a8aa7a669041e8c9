#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_handle.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The serial becomes the settings key under KnownMachineTypes; the vendor and product numbers
// decide whether the port is connected without such an entry.
Json::Value port(const char* name, const char* serial, int vendor, int product,
                 const char* printerType) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["iserial"] = serial;
    p["vid"] = vendor;
    p["pid"] = product;
    Json::Value printer(Json::objectValue);
    printer["name"] = std::string("Printer on ") + name;
    printer["printerType"] = printerType;
    p["printer"] = printer;
    return standin::Scenario::completePort(p, "port");
}

// portName has to equal the name of an attached port, as it is the only link from the printer to
// that port's serial.
Json::Value printerOn(const char* name, const char* portName, const char* printerType) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["port_name"] = portName;
    p["printerType"] = printerType;
    return standin::Scenario::completePrinter(p, "printer");
}

// Starting without ports means that each connect request on record comes from a port the test
// attached.
standin::Scenario noPorts() {
    standin::Scenario scenario = standin::Scenario::defaults();
    scenario.ports = Json::Value(Json::arrayValue);
    return scenario;
}

class BrindlexHandleTest : public testing::Test {
protected:
    // The settings file lies in a temporary directory, so runs share no remembered machines. The
    // log is cleared last, which keeps messages from connecting out of the tests' searches.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        handle = std::make_unique<brindlex::ui::BrindlexHandle>(settings.get());
        (*handle)->connectToDaemon(*standin.clientAddress());
        log.clear();
    }
    // The handle works with a raw pointer to settings, so it goes first, while the settings, the
    // server and the log capture still exist.
    void TearDown() override { handle.reset(); }

    // The ports the client asked the service to connect, in order.
    std::vector<std::string> connectedPorts() const {
        std::vector<std::string> ports;
        for (const auto& r : server.requests()) {
            if (r.method == "connect") ports.push_back(r.params["port_name"].asString());
        }
        return ports;
    }
    // Attaches the port and waits until the handle has dealt with it.
    void attach(const Json::Value& p) {
        server.attachPort(p);
        const std::string name = p["name"].asString();
        ASSERT_TRUE(testsupport::qt::waitUntil([&] {
            for (const auto& known : (*handle)->ports()) {
                if (known.name == name) return true;
            }
            return false;
        }));
        // The handle answers the port from the event loop; its requests are
        // handled once a round trip made after them is back.
        ASSERT_TRUE(testsupport::qt::sentinelRoundTrip((*handle)->jsonRpc()));
        // The handle may send its connect request only while the first round trip is being waited
        // for, so a second one follows behind it. Tests that expect no request rely on this, since
        // an absence cannot be waited for.
        ASSERT_TRUE(testsupport::qt::sentinelRoundTrip((*handle)->jsonRpc()));
    }
    // Waiting for the port to vanish from the handle's list matters before attaching the same name
    // again: attach would otherwise find the old entry and return too early.
    void detach(const std::string& name) {
        server.detachPort(name);
        ASSERT_TRUE(testsupport::qt::waitUntil([&] {
            for (const auto& known : (*handle)->ports()) {
                if (known.name == name) return false;
            }
            return true;
        }));
    }

    // Declaration order counts: server refers into standin, and handle is built on settings, so
    // each comes after what it uses.
    testsupport::Standin standin{noPorts()};
    standin::Server& server = standin.server();
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<brindlex::ui::BrindlexHandle> handle;
    testsupport::LogCapture log;
};

TEST(BrindlexHandle, NullSettingsAreRefused) {
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
        brindlex::ui::BrindlexHandle handle(nullptr);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "null settings");
    }
}

// The settings are empty here, so the vendor and product numbers alone bring about the connection.
TEST_F(BrindlexHandleTest, WhitelistedPortsAreConnectedAtOnce) {
    attach(port("COM3", "W1", 0x7E57, 0x0004, "The Corvela 2X"));
    EXPECT_EQ(connectedPorts(), (std::vector<std::string>{"COM3"}));
    EXPECT_NE(log.text().find("COM3"), std::string::npos);
}

// The first attach connects nothing, as neither the numbers nor the settings know the port. The
// printeradded notification for COM9 then stores corvela_2x under SER9, and attaching the same
// port again connects it. The single COM9 in the final list is therefore from the second attach.
TEST_F(BrindlexHandleTest, APortIsConnectedOnceItsPrinterModelIsKnown) {
    const Json::Value other = port("COM9", "SER9", 0x1234, 0x0001, "The Corvela 2X");
    attach(other);
    EXPECT_TRUE(connectedPorts().empty());
    EXPECT_FALSE(settings->contains("KnownMachineTypes/SER9"));

    server.notify("printeradded", printerOn("Found 2X", "COM9", "The Corvela 2X"));
    ASSERT_TRUE(
        testsupport::qt::waitUntil([&] { return settings->contains("KnownMachineTypes/SER9"); }));
    EXPECT_EQ(settings->value("KnownMachineTypes/SER9").toString(), "corvela_2x");

    detach("COM9");
    attach(other);
    EXPECT_EQ(connectedPorts(), (std::vector<std::string>{"COM9"}));
    settings->sync();
    QSettings stored(dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(stored.value("KnownMachineTypes/SER9").toString(), "corvela_2x");
}

// The stored Corvela_2X differs from the valid corvela_2x only in case, so identifiers are matched
// exactly. The entry is written after the handle was built, which shows that it is looked up when
// the port arrives.
TEST_F(BrindlexHandleTest, AnIdentifierNoLongerKnownConnectsNothing) {
    settings->setValue("KnownMachineTypes/OLD1", "Corvela_2X");
    attach(port("COM8", "OLD1", 0x1234, 0x0002, "The Corvela 2X"));
    EXPECT_TRUE(connectedPorts().empty());
    EXPECT_NE(log.text().find("Invalid machine type identifier:\nCorvela_2X\n"), std::string::npos)
        << log.text();
}

TEST_F(BrindlexHandleTest, APrinterOfAnUnknownModelWritesNothing) {
    attach(port("COM7", "SER7", 0x1234, 0x0003, "The Corvela 2X"));
    server.notify("printeradded", printerOn("Mystery", "COM7", "Mystery printer"));
    // The log line proves that the notification was handled, so the missing entry is a result and
    // not just early. The newline in the search text keeps it from matching the message about an
    // invalid identifier.
    ASSERT_TRUE(testsupport::qt::waitUntil(
        [&] { return log.text().find("Invalid machine type\n") != std::string::npos; }));
    EXPECT_FALSE(settings->contains("KnownMachineTypes/SER7"));
}

}  // namespace
