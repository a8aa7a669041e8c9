#include "monitor_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <brindlex/brindlex.h>
#include <testsupport/wait.h>

#include <winlayer/comm_config.h>
#include <winlayer/debug_output.h>
#include <winlayer/device_registry.h>
#include <winlayer/driver_framework.h>
#include <winlayer/print_spooler.h>
#include <winlayer/registry.h>
#include <winlayer/service_manager.h>
#include <winlayer/variant.h>

#include "monitor_entry.h"
#include "portward.h"

namespace spoolgate_test {

namespace {

// A folder that cannot be opened gives an empty list instead of an exception. The names are sorted
// because directory order is unspecified.
std::vector<std::string> namesIn(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

using winlayer::DeviceRegistry;
using winlayer::DriverFramework;
using winlayer::KeyStore;
using winlayer::PrintSpooler;

void MonitorTest::SetUp() {
    DriverFramework::reset();
    DeviceRegistry::reset();
    KeyStore::reset();
    PrintSpooler::reset();
    winlayer::ServiceManager::reset();
    winlayer::CommConfigStore::reset();
    winlayer::DebugOutput::reset();
    winlayer::ServiceRecord service;
    service.displayName = "Vantrell Brindlex Service";
    winlayer::ServiceManager::putService("Vantrell Brindlex Service", service);
    handoffRoot = temp.filePath("handoff");
    mkdir(handoffRoot.c_str(), 0700);
    // Both variables are in place before initialize() can start the monitor.
    env.set("MESHPIPE_HANDOFF_ROOT", handoffRoot);
    env.set("SPOOLGATE_LOG_FOLDER", temp.filePath("log"));
    ASSERT_EQ(DriverFramework::loadDriver(DriverEntry), STATUS_SUCCESS);
}

// The monitor object outlives the fixture, so it is stopped here and the next initialize() starts
// it again. shutdownMonitor() does nothing if the test has already called it.
void MonitorTest::TearDown() {
    shutdownMonitor();
    monitor().stop();
    PrintSpooler::loadMonitor(nullptr, nullptr);
    DriverFramework::reset();
    // Notifications still under way are waited for, so that none runs on into the next test.
    DeviceRegistry::waitForNotifications();
    // JobTest's sleep function captures its fixture, so it must be taken out before that fixture
    // is destroyed.
    winlayer::ServiceManager::setSleepFunction(nullptr);
}

MS3DPrintMonitor& MonitorTest::monitor() { return theMonitor(); }

// A start result other than 1 counts as failure and leaves the table null. A monitor that is
// already running is not started twice.
bool MonitorTest::initialize() {
    if (!monitor().started() && monitor().start(nullptr) != 1) return false;
    table = InitializePrintMonitor2(winlayer::monitorInitFor(kMonitorKey), &handle);
    // The spooler gets the same table and handle, so its own port listing includes this monitor's
    // ports.
    if (table) PrintSpooler::loadMonitor(table, handle);
    return table != nullptr;
}

// The spooler lets go of the handle before pfnShutdown ends it. Clearing the handle makes a second
// call return at once, while the table stays set.
void MonitorTest::shutdownMonitor() {
    if (!table || !handle) return;
    PrintSpooler::loadMonitor(nullptr, nullptr);
    table->pfnShutdown(handle);
    handle = nullptr;
}

void MonitorTest::addRegistryPort(const std::string& name) {
    // The port's name is the name of the value; its data is two zero bytes, a single UTF-16
    // terminator.
    KeyStore::putValue(std::string(kMonitorKey) + "\\Ports", name, REG_SZ, std::string(2, '\0'));
}

void MonitorTest::plugPrinter(const std::string& instanceId) {
    DriverFramework::installPrinter(instanceId, "USBPRINT\\VantrellCorvela2");
    ASSERT_EQ(DriverFramework::plugIn(instanceId), STATUS_SUCCESS);
    DeviceRegistry::waitForNotifications();
}

void MonitorTest::unplugPrinter(const std::string& instanceId) {
    DriverFramework::unplug(instanceId);
    DeviceRegistry::waitForNotifications();
}

// The name is read from the hardware key of the printer's child device. With no child, or more
// than one, the result is empty.
std::string MonitorTest::devicePortName(const std::string& instanceId) const {
    const auto children = DriverFramework::children(instanceId);
    std::string name;
    if (children.size() == 1) {
        KeyStore::getString(DeviceRegistry::hardwareKeyPath(children[0].instanceId), "PortName",
                            &name);
    }
    return name;
}

std::vector<std::string> MonitorTest::portNames() {
    std::vector<std::string> names;
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call passes no buffer and only learns the size; a needed size of 0 means there are
    // no ports. The second call fetches the entries into a buffer of that size.
    table->pfnEnumPorts(handle, nullptr, 1, nullptr, 0, &needed, &returned);
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    if (!table->pfnEnumPorts(handle, nullptr, 1, buffer.data(), needed, &needed, &returned)) {
        ADD_FAILURE() << "EnumPorts failed with " << GetLastError();
        return names;
    }
    // Each pName points into the buffer, so the names are copied out before it goes.
    const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) names.push_back(winlayer::toUtf8(ports[i].pName));
    return names;
}

// A failed open is recorded without ending the test, and the handle is returned all the same.
HANDLE MonitorTest::openPort(const std::string& name) {
    HANDLE port = nullptr;
    EXPECT_TRUE(table->pfnOpenPort(handle, winlayer::toUtf16(name).c_str(), &port)) << name;
    return port;
}

// ---- JobTest ------------------------------------------------------------------

standin::Scenario JobTest::scenario() {
    standin::Scenario s;
    s.settings.jobStepMs = 10;
    s.settings.slicer = "builtin";
    Json::Value printer(Json::objectValue);
    printer["name"] = kServicePrinter;
    // printerIdle() looks for this profile name, not for the printer's own name.
    printer["profile_name"] = "Corvela2";
    // Must match the name of the port added below.
    printer["port_name"] = "COM7";
    s.printers.append(standin::Scenario::completePrinter(printer, "printers[0]"));
    Json::Value port(Json::objectValue);
    port["name"] = "COM7";
    port["label"] = "The Corvela 2";
    s.ports.append(standin::Scenario::completePort(port, "ports[0]"));
    return s;
}

void JobTest::SetUp() {
    MonitorTest::SetUp();
    service = std::make_unique<testsupport::Standin>(scenario());
    env.set("SPOOLGATE_SERVICE_ADDRESS", service->address());
    // EndDocPort's pauses pass at once (the other threads get their turn);
    // a hang shows as endless pauses.
    winlayer::ServiceManager::setSleepFunction([this](DWORD) {
        ++sleeps;
        std::this_thread::yield();
    });
    PrintSpooler::addPrinter(kPrinterName);
    addRegistryPort(kPort);
    ASSERT_TRUE(initialize());
    thingPath = makeHandoff(R"({"psk3d:Job3DMaterialType": "vwk3d:PLA"})");
}

void JobTest::TearDown() {
    MonitorTest::TearDown();
    service.reset();
}

std::string JobTest::makeHandoff(const std::string& settings) {
    static int count = 0;
    char digits[33];
    // The counter runs on across tests, so folder names do not repeat within a process. The first
    // is 31 zeros and a 1; 32 digits and the terminator fill the 33 bytes.
    std::snprintf(digits, sizeof digits, "%032x", ++count);
    // The member always holds the newest folder, which is the one handoffFiles() lists.
    folder = handoffRoot + "/vantrell_" + digits;
    mkdir(folder.c_str(), 0700);
    temp.write("handoff/vantrell_" + std::string(digits) + "/My 3D Print.zaziv", "thing");
    temp.write("handoff/vantrell_" + std::string(digits) + "/settings.json", settings);
    return folder + "/My 3D Print.zaziv";
}

std::u16string JobTest::portData(const std::string& path) { return winlayer::toUtf16(path); }

HANDLE JobTest::startJob(DWORD jobId, const std::string& document) {
    // The spooler has to know the job before StartDocPort is given its id.
    PrintSpooler::addJob(kPrinterName, jobId, document);
    HANDLE port = openPort(kPort);
    EXPECT_TRUE(
        table->pfnStartDocPort(port, winlayer::toUtf16(kPrinterName).c_str(), jobId, 1, nullptr))
        << GetLastError();
    return port;
}

BOOL JobTest::write(HANDLE port, const std::u16string& data, DWORD* written) {
    DWORD count = 0;
    // WritePort takes a non-const pointer, so it gets a copy. Sizes and the written count are in
    // bytes: five characters are 10.
    std::u16string copy = data;
    const BOOL result =
        table->pfnWritePort(port, reinterpret_cast<BYTE*>(&copy[0]),
                            static_cast<DWORD>(copy.size() * sizeof(char16_t)), &count);
    if (written) *written = count;
    return result;
}

bool JobTest::printerIdle(std::chrono::milliseconds timeout) {
    const auto idle = [this] {
        for (brindlex::Printer* printer : monitor().client()->printers()) {
            if (printer->profileName() == "Corvela2" &&
                printer->state() == brindlex::Printer::IDLE) {
                return true;
            }
        }
        return false;
    };
    // A timeout of zero checks once without waiting; any other polls until the printer is idle or
    // the time is up.
    return timeout.count() == 0 ? idle() : testsupport::waitUntil(idle, timeout);
}

std::vector<std::string> JobTest::handoffFiles() const { return namesIn(folder); }

std::vector<std::string> JobTest::handoffFolders() const { return namesIn(handoffRoot); }

}  // namespace spoolgate_test
