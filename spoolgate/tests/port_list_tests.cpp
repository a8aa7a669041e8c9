/*
 * Checks how the port monitor builds, changes and reports its list of ports. Registry ports and
 * device "PortName" values are put in place, initialize() turns them into the list, and later
 * device callbacks scan the devices again to add what is new. The tests read the list back through
 * the fixture or through the function table that the monitor hands to the spooler. Order matters
 * throughout: what is installed before initialize() must appear at once, while what is installed
 * after it stays out until a callback for an arrival or a removal runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <winlayer/debug_output.h>
#include <winlayer/device_registry.h>
#include <winlayer/driver_framework.h>
#include <winlayer/print_spooler.h>
#include <winlayer/registry.h>
#include <winlayer/service_manager.h>
#include <winlayer/variant.h>

#include "monitor_entry.h"
#include "monitor_fixture.h"
#include "portward.h"

namespace {

using spoolgate_test::MonitorTest;
using winlayer::DeviceRegistry;
using winlayer::KeyStore;

// The two paths differ only in the serial number, so a port name that depended on vendor and
// product alone would be the same for both.
const std::string kPrinterA = "USB\\VID_23C1&PID_B016\\SERIAL1";
const std::string kPrinterB = "USB\\VID_23C1&PID_B016\\SERIAL2";
// Put into the last error before a call, to tell a call that sets an error from one that leaves it
// alone.
constexpr DWORD kUntouched = 0xBEEF;

// A device under the "3DPrinter" enumerator with a "PortName" value of
// these bytes (none when empty).
void installRawDevice(const std::string& instance, const std::string& portNameBytes) {
    // The instance ends the device path, and the same full path must be used below to find the
    // device's hardware key.
    DeviceRegistry::installDevice("3DPrinter\\{5B7998D3-20C7-41C3-B09E-9997CE908785}\\" + instance,
                                  GUID_DEVCLASS_3DPRINTER_RAW);
    // With empty bytes the value is not written at all, which differs from a value that exists and
    // is empty.
    if (!portNameBytes.empty()) {
        // The bytes are stored just as given, so the caller decides about the terminator and can
        // store malformed data.
        KeyStore::putValue(DeviceRegistry::hardwareKeyPath(
                               "3DPrinter\\{5B7998D3-20C7-41C3-B09E-9997CE908785}\\" + instance),
                           "PortName", REG_SZ, portNameBytes);
    }
}

// Gives the raw bytes of a REG_SZ value, two for each UTF-16 unit: "ab" becomes 6 bytes with the
// terminator and 4 without.
std::string utf16Bytes(const std::string& text, bool terminated = true) {
    std::u16string wide = winlayer::toUtf16(text);
    if (terminated) wide.push_back(u'\0');
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

using PortList = MonitorTest;

// The first three names are dropped: "Ne" in either case, then a number that may be signed or
// absent, then a colon. "Nex:" stays because x is no digit, and "Ne12" because it has no colon.
// Registry ports come before device ports in the expected order.
TEST_F(PortList, RegistryPortsExceptNetworkPseudoPortsAndDevicePortsMakeTheList) {
    for (const char* name : {"Ne00:", "ne-12:", "Ne:", "Nex:", "Ne12", "Vantrell.Manual"}) {
        addRegistryPort(name);
    }
    installRawDevice("1", utf16Bytes("Vantrell.3dPrinterPort.111"));
    installRawDevice("2", utf16Bytes("Othermaker.Port.222"));
    ASSERT_TRUE(initialize());
    EXPECT_EQ(portNames(), (std::vector<std::string>{"Nex:", "Ne12", "Vantrell.Manual",
                                                     "Vantrell.3dPrinterPort.111"}));
    // The debug text proves that the second device's name was read, so it is its name that keeps
    // it out of the list and not a device missed by the scan.
    const auto debug = winlayer::DebugOutput::texts();
    EXPECT_NE(
        std::find(debug.begin(), debug.end(), "Retrieved a port name of Othermaker.Port.222\n"),
        debug.end());
}

// Both printers arrive after initialisation, so their ports can only come from the device
// notifications.
TEST_F(PortList, TwoPrintersGiveTwoPortsAndAReplugKeepsTheirNames) {
    ASSERT_TRUE(initialize());
    EXPECT_TRUE(portNames().empty());
    plugPrinter(kPrinterA);
    plugPrinter(kPrinterB);
    const std::string a = devicePortName(kPrinterA);
    const std::string b = devicePortName(kPrinterB);
    ASSERT_NE(a, b);
    EXPECT_EQ(portNames(), (std::vector<std::string>{a, b}));

    // Gone printers keep their ports; back again, they add nothing.
    unplugPrinter(kPrinterA);
    EXPECT_EQ(portNames(), (std::vector<std::string>{a, b}));
    plugPrinter(kPrinterA);
    // A new name after the replug would add a third port, since the old one stays in the list.
    EXPECT_EQ(devicePortName(kPrinterA), a);
    EXPECT_EQ(portNames(), (std::vector<std::string>{a, b}));
}

// The second initialisation starts with the printer unplugged, so its port must come from the
// device that is still installed, under the name it was given before.
TEST_F(PortList, APrinterInstalledEarlierButNotAttachedStillHasItsPort) {
    ASSERT_TRUE(initialize());
    plugPrinter(kPrinterA);
    const std::string a = devicePortName(kPrinterA);
    unplugPrinter(kPrinterA);
    shutdownMonitor();
    ASSERT_TRUE(initialize());
    EXPECT_EQ(portNames(), std::vector<std::string>{a});
}

TEST_F(PortList, DevicesWhosePortNameCannotBeReadAreSkippedAndTheScanGoesOn) {
    installRawDevice("0", utf16Bytes("Vantrell.KeyRefused"));           // key cannot be opened
    installRawDevice("1", "");                                          // no value
    installRawDevice("2", std::string(2050, 'x'));                      // longer than the buffer
    // A missing terminator does not disqualify a value: the whole name is expected in the list.
    installRawDevice("3", utf16Bytes("Vantrell.Unterminated", false));  // no terminator
    installRawDevice("4", utf16Bytes("Vantrell.3dPrinterPort.4"));
    // The failure hits the next opening of a device key, so it is set right before the scan and
    // meets the first device. That device's value is well formed, so the refused key alone keeps
    // it out.
    DeviceRegistry::failNext(DeviceRegistry::Call::OpenDevRegKey, ERROR_ACCESS_DENIED);
    ASSERT_TRUE(initialize());
    EXPECT_EQ(portNames(),
              (std::vector<std::string>{"Vantrell.Unterminated", "Vantrell.3dPrinterPort.4"}));
}

TEST_F(PortList, PortNamesAreBoundedTo247Units) {
    ASSERT_TRUE(initialize());
    MS3DPrintMonitor& m = monitor();
    // The handle from initialisation is the monitor's record, which lets the test call
    // createPort() directly, without a registry entry or a device.
    auto* record = static_cast<MS3DPrintMonitor::MonitorRecord*>(handle);
    const std::u16string longest(247, u'p');
    EXPECT_TRUE(m.createPort(record, longest.c_str(), nullptr));
    const std::u16string tooLong(248, u'q');
    // The last error is preset so that ERROR_INVALID_NAME below must come from this call.
    SetLastError(kUntouched);
    EXPECT_FALSE(m.createPort(record, tooLong.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // The refused name of 248 units leaves no entry behind.
    EXPECT_EQ(portNames(), std::vector<std::string>{std::string(247, 'p')});
}

// 300 units exceed the limit of 247. For a registry port the error of the failed creation reaches
// the caller as it is, whereas a device port gives ERROR_CANNOT_MAKE.
TEST_F(PortList, ARegistryPortThatCannotBeMadeFailsTheInitialisation) {
    addRegistryPort(std::string(300, 'r'));
    EXPECT_FALSE(initialize());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // The device callback then finds no list to change.
    DeviceRegistry::notify(MS3DPrintMonitor::kPrinterInterface,
                           CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL, "link");
    // Waits until the callback has run, so that it happens within this test and before the fixture
    // is torn down.
    DeviceRegistry::waitForNotifications();
}

TEST_F(PortList, ADevicePortThatCannotBeMadeEndsTheScanWithErrorCannotMake) {
    // The name has 9 + 300 = 309 units. It can be read, unlike the values that the scan skips, but
    // it is over the limit of 247, so creating the port fails and initialisation with it.
    installRawDevice("1", utf16Bytes("Vantrell." + std::string(300, 'v')));
    EXPECT_FALSE(initialize());
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_MAKE);
}

TEST_F(PortList, DeviceCallbacksBeforeInitialisationAndAfterShutdownLeaveTheListAlone) {
    // Starts the monitor without initialising it, so the callbacks below have a monitor but no
    // list.
    ASSERT_EQ(monitor().start(nullptr), 1);
    installRawDevice("1", utf16Bytes("Vantrell.3dPrinterPort.1"));
    for (CM_NOTIFY_ACTION action :
         {CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL, CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL}) {
        // Called directly on this thread with the monitor as its context; the answer is 0 even
        // when there is nothing to do.
        EXPECT_EQ(
            MS3DPrintMonitor::onDeviceInterfaceChange(nullptr, &monitor(), action, nullptr, 0), 0u);
    }
    ASSERT_TRUE(initialize());
    // A single entry shows that initialisation found the device and that the earlier callbacks
    // left no duplicate.
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.3dPrinterPort.1"});
    shutdownMonitor();
    EXPECT_EQ(monitor().monitorHandle(), nullptr);
    installRawDevice("2", utf16Bytes("Vantrell.3dPrinterPort.2"));
    EXPECT_EQ(MS3DPrintMonitor::onDeviceInterfaceChange(
                  nullptr, &monitor(), CM_NOTIFY_ACTION_DEVICEINTERFACEARRIVAL, nullptr, 0),
              0u);
    // Through the notification thread, with the printer plugged in.
    plugPrinter(kPrinterA);
    // The handle is still null, so a late notification does not bring a list back to life.
    EXPECT_EQ(monitor().monitorHandle(), nullptr);
}

TEST_F(PortList, OtherDeviceActionsAreIgnored) {
    ASSERT_TRUE(initialize());
    // Installed without a notification, so the port stays out of the list until something triggers
    // a scan.
    installRawDevice("1", utf16Bytes("Vantrell.3dPrinterPort.1"));
    EXPECT_EQ(MS3DPrintMonitor::onDeviceInterfaceChange(
                  nullptr, &monitor(), CM_NOTIFY_ACTION_DEVICEQUERYREMOVE, nullptr, 0),
              0u);
    EXPECT_TRUE(portNames().empty());
    EXPECT_EQ(MS3DPrintMonitor::onDeviceInterfaceChange(
                  nullptr, &monitor(), CM_NOTIFY_ACTION_DEVICEINTERFACEREMOVAL, nullptr, 0),
              0u);
    // A removal also scans the devices, so it adds the new port although nothing was removed.
    EXPECT_EQ(portNames(), std::vector<std::string>{"Vantrell.3dPrinterPort.1"});
}

TEST_F(PortList, EnumPortsChecksItsArgumentsAndTheBufferSize) {
    addRegistryPort("Vantrell.A");
    addRegistryPort("Vantrell.B");
    ASSERT_TRUE(initialize());
    DWORD needed = 0;
    DWORD returned = 0;
    BYTE byte = 0;
    SetLastError(0);
    EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, 3, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, 1, nullptr, 0, nullptr, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, 1, nullptr, 0, &needed, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A null buffer is accepted only with size 0; here the size claims one byte.
    EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, 1, nullptr, 1, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    for (DWORD level : {1u, 2u}) {
        SCOPED_TRACE(level);
        // The one-byte buffer is too small for any entry, so this call serves to learn the size
        // needed.
        EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, level, &byte, 1, &needed, &returned));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        const DWORD entry = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
        const DWORD strings =
            level == 1
                ? 0
                : 2 * (sizeof(u"spoolgate") +
                       sizeof(u"Vantrell Desktop 3D Printer Port Monitor and connection handler."));
        // Each sizeof includes the terminator: "Vantrell.A" takes 11 units or 22 bytes, so the two
        // names, equal in length, take 44. At level 2 the monitor name and the description are
        // stored once per port, hence the factor 2 above.
        EXPECT_EQ(needed, 2 * entry + 2 * sizeof(u"Vantrell.A") + strings);
        std::vector<BYTE> buffer(needed);
        // One byte short must fail as a whole, with no entries returned. The size is passed by
        // value, so the call may write to needed at the same time.
        EXPECT_FALSE(table->pfnEnumPorts(handle, nullptr, level, buffer.data(), needed - 1, &needed,
                                         &returned));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(returned, 0u);
        ASSERT_TRUE(
            table->pfnEnumPorts(handle, nullptr, level, buffer.data(), needed, &needed, &returned));
        ASSERT_EQ(returned, 2u);
        if (level == 2) {
            // The entries point to strings that the size above counts as part of the buffer, so
            // the buffer must outlive them.
            const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
            EXPECT_EQ(winlayer::toUtf8(ports[1].pPortName), "Vantrell.B");
            EXPECT_EQ(winlayer::toUtf8(ports[1].pMonitorName), "spoolgate");
            EXPECT_EQ(winlayer::toUtf8(ports[1].pDescription),
                      "Vantrell Desktop 3D Printer Port Monitor and connection handler.");
            EXPECT_EQ(ports[1].fPortType, 3u);
            EXPECT_EQ(ports[1].Reserved, 0u);
        }
    }
}

TEST_F(PortList, OpenPortFindsANameIgnoringCase) {
    addRegistryPort("Vantrell.A");
    ASSERT_TRUE(initialize());
    HANDLE port = reinterpret_cast<HANDLE>(1);
    EXPECT_TRUE(table->pfnOpenPort(handle, u"VANTRELL.a", &port));
    EXPECT_NE(port, nullptr);
    SetLastError(kUntouched);
    // An unknown name clears the handle left by the successful call but sets no error, while a
    // null name does set one.
    EXPECT_FALSE(table->pfnOpenPort(handle, u"Vantrell.B", &port));
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(GetLastError(), kUntouched);
    EXPECT_FALSE(table->pfnOpenPort(handle, nullptr, &port));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(PortList, TheTableHoldsTheMonitorsEntriesAndTheirFixedAnswers) {
    ASSERT_TRUE(initialize());
    EXPECT_EQ(table->cbSize, sizeof(MONITOR2));
    // These entries are null because the monitor does not offer the functions; a caller has to
    // test them before use.
    EXPECT_EQ(table->pfnOpenPortEx, nullptr);
    EXPECT_EQ(table->pfnConfigurePort, nullptr);
    EXPECT_EQ(table->pfnDeletePort, nullptr);
    EXPECT_EQ(table->pfnSendRecvBidiDataFromPort, nullptr);
    EXPECT_EQ(table->pfnNotifyUsedPorts, nullptr);
    EXPECT_EQ(table->pfnNotifyUnusedPorts, nullptr);
    EXPECT_EQ(table->pfnPowerEvent, nullptr);
    // Starts at 5 so that the 0 expected afterwards must have been written by the call, even
    // though it fails.
    DWORD count = 5;
    BYTE buffer[4];
    EXPECT_FALSE(table->pfnReadPort(nullptr, buffer, sizeof buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(table->pfnReadPort(nullptr, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    count = 5;
    SetLastError(0);
    EXPECT_FALSE(
        table->pfnGetPrinterDataFromPort(nullptr, 0, nullptr, nullptr, 0, nullptr, 0, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(table->pfnSetPortTimeOuts(nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(table->pfnClosePort(nullptr));
    EXPECT_TRUE(table->pfnAddPort(handle, nullptr, nullptr, nullptr));
}

TEST_F(PortList, TheServiceRunsWhileTheMonitorIsStartedAndTheNotificationWithIt) {
    // Counted relative to the value at the start, so registrations made earlier do not matter.
    const int registrations = DeviceRegistry::registrations();
    ASSERT_EQ(monitor().start(nullptr), 1);
    // This is a snapshot, so the state after stop() has to be fetched anew.
    auto services = winlayer::ServiceManager::services();
    EXPECT_TRUE(services["Vantrell Brindlex Service"].running);
    EXPECT_EQ(services["Vantrell Brindlex Service"].startArguments,
              std::vector<std::string>{"Vantrell Brindlex Service"});
    EXPECT_EQ(DeviceRegistry::registrations(), registrations + 1);
    monitor().stop();
    EXPECT_FALSE(winlayer::ServiceManager::services()["Vantrell Brindlex Service"].running);
    EXPECT_EQ(DeviceRegistry::registrations(), registrations);
    EXPECT_EQ(winlayer::ServiceManager::openHandles(), 0);
}

TEST_F(PortList, AStartWithoutTheDeviceNotificationFailsAndAMissingServiceDoesNot) {
    // Only one registration fails, so the second start() below can succeed.
    DeviceRegistry::failNext(DeviceRegistry::Call::RegisterNotification, CR_FAILURE);
    EXPECT_EQ(monitor().start(nullptr), 0);
    EXPECT_FALSE(monitor().started());
    // Stopping after a failed start must be harmless, and the monitor can be started again
    // afterwards.
    monitor().stop();
    // Takes the service away, so the start that follows succeeds without one.
    winlayer::ServiceManager::reset();
    EXPECT_EQ(monitor().start(nullptr), 1);
}

}  // namespace
