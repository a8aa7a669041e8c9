/*
 * Drives the filter driver through a simulated framework, device registry and key store, and
 * checks what it leaves in them. The fixture loads the driver through DriverEntry; a test then
 * installs a printer, plugs it in and reads back the child, its interface and its port name. The
 * simulated stores are static, shared by every test, so SetUp resets them before the driver is
 * loaded. The clock is simulated too, except in the last test, which calls the name formatter
 * directly.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <winlayer/device_registry.h>
#include <winlayer/driver_framework.h>
#include <winlayer/registry.h>
#include <winlayer/variant.h>

#include "portward.h"

namespace {

using winlayer::DeviceRegistry;
using winlayer::DriverFramework;
using winlayer::KeyStore;

const std::string kPrinterA = "USB\\VID_23C1&PID_B016\\SERIAL1";
const std::string kPrinterB = "USB\\VID_23C1&PID_B016\\SERIAL2";
const std::string kHardwareId = "USBPRINT\\VantrellCorvela2";
const std::string kInterface = "{77267826-FF06-4142-A549-8BBDE318F45F}";

class Portward : public ::testing::Test {
protected:
    void SetUp() override {
        DriverFramework::reset();
        DeviceRegistry::reset();
        KeyStore::reset();
        // The lambda reads the member at each call, so a test moves time on by changing `now`, and
        // two calls without a change see the same tick.
        DriverFramework::setSystemTime([this] { return now; });
        ASSERT_EQ(DriverFramework::loadDriver(DriverEntry), STATUS_SUCCESS);
        // Counted after the load, so that objects the loaded driver itself holds don't show up as
        // leaks in the later comparisons.
        baseObjects = DriverFramework::liveObjects();
    }
    void TearDown() override {
        DriverFramework::reset();
        DeviceRegistry::waitForNotifications();
    }

    // The port name the printer's raw child carries ("" when none).
    static std::string portNameOf(const std::string& printer) {
        // More than one child also gives an empty name, so a duplicate child fails the name
        // comparisons instead of passing on its first entry.
        const std::vector<DriverFramework::Child> children = DriverFramework::children(printer);
        if (children.size() != 1) return std::string();
        std::string name;
        KeyStore::getString(DeviceRegistry::hardwareKeyPath(children[0].instanceId), "PortName",
                            &name);
        return name;
    }

    // In 100-nanosecond units since 1601, this falls in January 2024. It has 18 digits, which the
    // pattern for two printers' names relies on.
    LONGLONG now = 133'500'000'000'000'000LL;
    int baseObjects = 0;
};

TEST_F(Portward, APrinterGetsARawChildWithItsIdentityAndPort) {
    DriverFramework::installPrinter(kPrinterA, kHardwareId);
    ASSERT_EQ(DriverFramework::plugIn(kPrinterA), STATUS_SUCCESS);
    const std::vector<DriverFramework::Child> children = DriverFramework::children(kPrinterA);
    ASSERT_EQ(children.size(), 1u);
    const DriverFramework::Child& child = children[0];
    EXPECT_EQ(child.deviceId, "3DPrinter\\{5B7998D3-20C7-41C3-B09E-9997CE908785}");
    EXPECT_EQ(child.hardwareIds, std::vector<std::string>{kHardwareId});
    EXPECT_TRUE(child.raw);
    EXPECT_EQ(winlayer::guidToString(child.rawClass), "{C12B4DCE-19E1-475F-B1FA-49A4E2BC6A71}");
    EXPECT_TRUE(child.started);
    // rfind from position 0 is a prefix test: only the enumerator is fixed, the rest of the
    // instance id is left open.
    EXPECT_EQ(child.instanceId.rfind("3DPrinter\\", 0), 0u);
    EXPECT_TRUE(DeviceRegistry::isPresent(child.instanceId));
    EXPECT_EQ(DeviceRegistry::interfacesOf(child.instanceId), std::vector<std::string>{kInterface});
    EXPECT_EQ(portNameOf(kPrinterA), "Vantrell.3dPrinterPort.133500000000000000");
}

// `now` stays put between the two plug-ins, so the clock alone would give both printers the same
// number. The pattern accepts any 18 digits, so the test asks for distinct names and not for
// particular ones.
TEST_F(Portward, TwoPrintersStartedInOneClockTickGetDistinctPortNames) {
    DriverFramework::installPrinter(kPrinterA, kHardwareId);
    DriverFramework::installPrinter(kPrinterB, kHardwareId);
    ASSERT_EQ(DriverFramework::plugIn(kPrinterA), STATUS_SUCCESS);
    ASSERT_EQ(DriverFramework::plugIn(kPrinterB), STATUS_SUCCESS);
    const std::string a = portNameOf(kPrinterA);
    const std::string b = portNameOf(kPrinterB);
    const std::regex shape(R"(Vantrell\.3dPrinterPort\.\d{18})");
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_TRUE(std::regex_match(b, shape)) << b;
    EXPECT_NE(a, b);
    // Both children have the same device id, so their instance ids must tell them apart; each
    // one's hardware key is looked up by it.
    EXPECT_NE(DriverFramework::children(kPrinterA)[0].instanceId,
              DriverFramework::children(kPrinterB)[0].instanceId);
}

TEST_F(Portward, AReplugKeepsThePortNameAndRepublishesTheInterface) {
    DriverFramework::installPrinter(kPrinterA, kHardwareId);
    ASSERT_EQ(DriverFramework::plugIn(kPrinterA), STATUS_SUCCESS);
    const std::string first = portNameOf(kPrinterA);
    const std::string child = DriverFramework::children(kPrinterA)[0].instanceId;

    DriverFramework::unplug(kPrinterA);
    EXPECT_FALSE(DeviceRegistry::isPresent(child));
    EXPECT_TRUE(DeviceRegistry::interfacesOf(child).empty());
    // The child's objects go with the printer, while its hardware key has to outlast them for the
    // name to be found again below.
    EXPECT_EQ(DriverFramework::liveObjects(), baseObjects);

    // With the clock moved on, a newly made name would carry a different number, so equality with
    // `first` shows that the stored name was kept.
    now += 50'000'000;  // five seconds later
    ASSERT_EQ(DriverFramework::plugIn(kPrinterA), STATUS_SUCCESS);
    EXPECT_EQ(DriverFramework::children(kPrinterA)[0].instanceId, child);
    EXPECT_EQ(portNameOf(kPrinterA), first);
    EXPECT_EQ(DeviceRegistry::interfacesOf(child), std::vector<std::string>{kInterface});
}

TEST_F(Portward, APrinterWithoutItsHardwareIdDoesNotStart) {
    DriverFramework::installPrinter(kPrinterA, "");
    EXPECT_EQ(DriverFramework::plugIn(kPrinterA), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_TRUE(DriverFramework::children(kPrinterA).empty());
    EXPECT_FALSE(DeviceRegistry::isPresent(kPrinterA));
    EXPECT_EQ(DriverFramework::liveObjects(), baseObjects);
    // A device init is owned by whoever allocated it until a device is created from it, so a
    // failed add has to free it.
    EXPECT_EQ(DriverFramework::liveInits(), 0);
}

TEST_F(Portward, FailingFrameworkCallsFailTheAddOrTheStartAndLeakNothing) {
    struct Case {
        DriverFramework::Call call;
        NTSTATUS status;
        NTSTATUS addStatus;  // what plugIn reports
        bool childStarts;
    };
    const NTSTATUS refused = STATUS_UNSUCCESSFUL;
    // Allocating the child's init yields a pointer and no status, so its failure surfaces as
    // STATUS_INSUFFICIENT_RESOURCES whatever was injected. The next three fail the add with the
    // injected status. The interface is created while the child starts: the add has succeeded by
    // then, and the failure shows in the child's startStatus alone.
    const Case cases[] = {
        {DriverFramework::Call::PdoInitAllocate, refused, STATUS_INSUFFICIENT_RESOURCES, false},
        {DriverFramework::Call::StringCreate, refused, refused, false},
        {DriverFramework::Call::OpenRegistryKey, refused, refused, false},
        {DriverFramework::Call::AddStaticChild, refused, refused, false},
        {DriverFramework::Call::CreateDeviceInterface, refused, STATUS_SUCCESS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        DriverFramework::installPrinter(kPrinterA, kHardwareId);
        // Armed just before the plug-in, so that the failure strikes a call made by the driver's
        // add or start.
        DriverFramework::failNext(c.call, c.status);
        EXPECT_EQ(DriverFramework::plugIn(kPrinterA), c.addStatus);
        EXPECT_EQ(DriverFramework::liveInits(), 0);
        const std::vector<DriverFramework::Child> children = DriverFramework::children(kPrinterA);
        if (NT_SUCCESS(c.addStatus)) {
            ASSERT_EQ(children.size(), 1u);
            EXPECT_EQ(children[0].started, c.childStarts);
            EXPECT_EQ(children[0].startStatus, c.status);
            EXPECT_TRUE(DeviceRegistry::interfacesOf(children[0].instanceId).empty());
        } else {
            EXPECT_TRUE(children.empty());
        }
        // Needed in each round, as the last case leaves a child behind and the next round would
        // plug in the same printer again.
        DriverFramework::unplug(kPrinterA);
        EXPECT_EQ(DriverFramework::liveObjects(), baseObjects);
    }
}

// The fixed part "Vantrell.3dPrinterPort." is 23 units long, so 20 units can't hold even that.
TEST_F(Portward, APortNameThatDoesNotFitIsRefused) {
    char16_t small[20];
    UNICODE_STRING text{0, sizeof small, small};
    EXPECT_EQ(PortwardFormatPortName(&text), STATUS_BUFFER_OVERFLOW);
    // Length counts bytes and leaves out the terminator: at most 40 - 2 = 38 here, which keeps the
    // index below at 19 or less, inside the array.
    EXPECT_LE(text.Length, sizeof small - sizeof(char16_t));
    EXPECT_EQ(small[text.Length / 2], u'\0');
}

// A plain TEST without the fixture: no driver is loaded, as the formatter needs only a buffer and
// the clock.
TEST(PortwardClock, PortNamesFollowTheRealSystemTime) {
    DriverFramework::setSystemTime(nullptr);
    char16_t buffer[100];
    UNICODE_STRING text{0, sizeof buffer, buffer};
    ASSERT_EQ(PortwardFormatPortName(&text), STATUS_SUCCESS);
    const std::string name = winlayer::toUtf8(std::u16string(buffer, text.Length / 2));
    // 2020 to 2100 in 100-nanosecond intervals since 1601.
    std::smatch number;
    ASSERT_TRUE(std::regex_match(name, number, std::regex(R"(Vantrell\.3dPrinterPort\.(\d+))")));
    const long long stamp = std::stoll(number[1]);
    EXPECT_GT(stamp, 132'223'104'000'000'000LL);
    EXPECT_LT(stamp, 157'469'184'000'000'000LL);
}

}  // namespace
