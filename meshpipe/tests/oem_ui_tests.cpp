/*
 * Runs the UI plug-in's driver events against a service manager and a monitor registry that the
 * tests can fill, make fail and read back. An install registers and starts the service first and
 * adds the port monitor after it, so a failed registration leaves no monitor. Both registries are
 * static state shared by the tests, so the fixture resets them before making the plug-in. The
 * tests then compare the resulting records, the order of the logged calls and the number of open
 * handles. GetInfo and the operations that do nothing are called directly.
 */
#include <gtest/gtest.h>

#include <winlayer/print_oem.h>
#include <winlayer/service_manager.h>
#include <winlayer/spooler.h>

#include "oem_ui.h"

namespace {

namespace mp = MS3DPrintDriver_Render_Filter;
using winlayer::MonitorRegistry;
using winlayer::ServiceManager;
using Call = winlayer::ServiceManager::Call;

// Serves as the registration key, the display name of a fresh registration and the argument passed
// at start.
const char* const kService = "Vantrell Brindlex Service";

// Each test gets empty registries and a plug-in holding one reference. TearDown then checks for
// each test that no reference and no service handle was left behind.
class OemUI : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceManager::reset();
        MonitorRegistry::reset();
        // Waits pass at once; the test sees them in the call log.
        ServiceManager::setSleepFunction([](DWORD) {});
        ui = new mp::IOemUI();
    }
    void TearDown() override {
        // The object was made with one reference, so anything above zero here means a call kept
        // one.
        EXPECT_EQ(ui->Release(), 0u);
        // The sleep function is static as well and would otherwise stay replaced for later tests.
        ServiceManager::setSleepFunction(nullptr);
        EXPECT_EQ(ServiceManager::openHandles(), 0);
    }
    HRESULT install() { return ui->DriverEvent(DRIVER_EVENT_INITIALIZE, 1, nullptr, 0); }
    // Registers a service under the same key but with the display name and command "old". A test
    // can then tell a record that was kept from one that was created again.
    void putService(bool running) {
        winlayer::ServiceRecord old;
        old.displayName = "old";
        old.command = {"old.exe"};
        old.running = running;
        ServiceManager::putService(kService, old);
    }
    // The calls from the first one that names the service on.
    std::vector<std::string> serviceCalls() {
        std::vector<std::string> calls;
        for (const std::string& call : ServiceManager::calls()) {
            // Entries with "manager" in their text are dropped wherever they stand; the others
            // keep their order, waits included.
            if (call.find("manager") == std::string::npos) calls.push_back(call);
        }
        return calls;
    }

    mp::IOemUI* ui = nullptr;
};

TEST_F(OemUI, AFirstInstallRegistersStartsAndAddsTheMonitor) {
    ASSERT_EQ(install(), S_OK);
    const auto services = ServiceManager::services();
    ASSERT_EQ(services.count(kService), 1u);
    const winlayer::ServiceRecord& service = services.at(kService);
    EXPECT_EQ(service.displayName, kService);
    // One argument: the path with its spaces, never split.
    EXPECT_EQ(service.command,
              std::vector<std::string>{"C:\\Program Files\\Vantrell\\Loomstead\\brindlex-svc.exe"});
    EXPECT_EQ(service.serviceType, SERVICE_WIN32_OWN_PROCESS);
    EXPECT_EQ(service.startType, SERVICE_AUTO_START);
    EXPECT_EQ(service.errorControl, SERVICE_ERROR_NORMAL);
    EXPECT_EQ(service.account, "");
    EXPECT_EQ(service.description, "Vantrell Job Dispatch Engine for Desktop 3D Devices");
    // With an infinite reset period the failure count is not cleared after a time without
    // failures. The single action restarts the service after 500 milliseconds.
    EXPECT_EQ(service.resetPeriod, INFINITE);
    ASSERT_EQ(service.actions.size(), 1u);
    EXPECT_EQ(service.actions[0].Type, SC_ACTION_RESTART);
    EXPECT_EQ(service.actions[0].Delay, 500u);
    EXPECT_TRUE(service.running);
    EXPECT_EQ(service.startArguments, std::vector<std::string>{kService});

    const auto monitors = MonitorRegistry::monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].name, "Vantrell Port Monitor");
    EXPECT_EQ(monitors[0].dllName, "spoolgate.dll");
}

// The first install meets the running old service, the second the one the first install started.
// Both therefore take the same path, and the log holds the same eleven calls twice.
TEST_F(OemUI, ReinstallingWhileTheServiceRunsStopsDeletesAndCreatesItAgain) {
    putService(true);
    ASSERT_EQ(install(), S_OK);
    ASSERT_EQ(install(), S_OK);
    const std::string name = kService;
    // The first create fails because the service exists, which leads to open, stop and delete. The
    // handle is closed before the wait because Windows removes a deleted service only once its
    // handles are closed; the second create would fail earlier. The two configure calls set the
    // description and the restart action.
    const std::vector<std::string> once = {
        "create " + name,    "open " + name,  "stop " + name,   "delete " + name,
        "close " + name,     "sleep 2000",    "create " + name, "configure " + name,
        "configure " + name, "start " + name, "close " + name};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(serviceCalls(), twice);
    EXPECT_EQ(ServiceManager::services().at(kService).displayName, kService);
    EXPECT_TRUE(ServiceManager::services().at(kService).running);
    // The monitor is added once.
    EXPECT_EQ(MonitorRegistry::monitors().size(), 1u);
    // The second install finds the monitor in place and makes no further add call.
    EXPECT_EQ(MonitorRegistry::addCalls(), 1);
}

// Only a running service is deleted and created again. A stopped one keeps its old display name
// but still gets the description, and is started once.
TEST_F(OemUI, AStoppedServiceKeepsItsRegistrationAndIsStarted) {
    putService(false);
    ASSERT_EQ(install(), S_OK);
    const auto service = ServiceManager::services().at(kService);
    EXPECT_EQ(service.displayName, "old");
    EXPECT_EQ(service.description, "Vantrell Job Dispatch Engine for Desktop 3D Devices");
    EXPECT_TRUE(service.running);
    EXPECT_EQ(service.starts, 1);
}

TEST_F(OemUI, FailingStepsStopTheInstallation) {
    struct Case {
        const char* what;
        bool existing;
        Call call;
        DWORD error;
        int skip;  // calls of that kind that succeed first
        HRESULT result;
        bool monitorAdded;
    };
    // Whatever leaves the service unregistered or out of reach gives E_FAIL, and the monitor is
    // not added. A failed start or description does not end the install: it still returns S_OK and
    // adds the monitor.
    const Case cases[] = {
        {"no service manager", false, Call::OpenManager, ERROR_ACCESS_DENIED, 0, E_FAIL, false},
        {"creation refused", false, Call::Create, ERROR_ACCESS_DENIED, 0, E_FAIL, false},
        {"an existing service that cannot be opened", true, Call::Open, ERROR_ACCESS_DENIED, 0,
         E_FAIL, false},
        // The old service was deleted: without the new one there is none.
        {"the second creation fails", true, Call::Create, ERROR_ACCESS_DENIED, 1, E_FAIL, false},
        {"the start fails", false, Call::Start, ERROR_ACCESS_DENIED, 0, S_OK, true},
        {"the description fails", false, Call::ChangeConfig, ERROR_ACCESS_DENIED, 0, S_OK, true},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so the state is cleared here for each case.
        ServiceManager::reset();
        MonitorRegistry::reset();
        if (c.existing) putService(true);
        // Prepared failures are used up in order. For the second creation, the first create gets
        // ERROR_SERVICE_EXISTS and the next ERROR_ACCESS_DENIED. A nonzero skip queues one such
        // failure, whatever its value.
        if (c.skip) {
            // The first creation fails because the service exists.
            ServiceManager::failNext(c.call, ERROR_SERVICE_EXISTS);
        }
        ServiceManager::failNext(c.call, c.error);
        EXPECT_EQ(install(), c.result) << c.what;
        EXPECT_EQ(MonitorRegistry::monitors().size(), c.monitorAdded ? 1u : 0u) << c.what;
        // Handles opened before the failing step have to be closed on the error path too.
        EXPECT_EQ(ServiceManager::openHandles(), 0) << c.what;
    }
}

TEST_F(OemUI, MonitorRegistrationFailuresAndPresentMonitors) {
    // The name differs and only the DLL matches, so a monitor counts as present by its DLL.
    MonitorRegistry::putMonitor({"Something else", "", "spoolgate.dll"});
    EXPECT_EQ(ui->registerPortMonitor(), S_OK);
    EXPECT_EQ(MonitorRegistry::addCalls(), 0);
    MonitorRegistry::reset();
    // ERROR_INSUFFICIENT_BUFFER is the normal answer to the first call, which asks for the size.
    // The second failure hits the call that fetches the list, and that one is a real error.
    MonitorRegistry::failNext(MonitorRegistry::Call::Enumerate, ERROR_INSUFFICIENT_BUFFER);
    MonitorRegistry::failNext(MonitorRegistry::Call::Enumerate, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ui->registerPortMonitor(), E_FAIL);
    MonitorRegistry::failNext(MonitorRegistry::Call::Add, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ui->registerPortMonitor(), E_FAIL);
    // The prepared failure is used up, so a retry on the same object succeeds.
    EXPECT_EQ(ui->registerPortMonitor(), S_OK);
    EXPECT_EQ(MonitorRegistry::monitors().size(), 1u);
}

TEST_F(OemUI, OtherEventsAndOperationsDoNothing) {
    // Deleting the driver makes no service call at all, so an installed service is left as it is.
    EXPECT_EQ(ui->DriverEvent(DRIVER_EVENT_DELETE, 1, nullptr, 0), S_OK);
    EXPECT_TRUE(ServiceManager::calls().empty());
    EXPECT_EQ(ui->PrinterEvent(u"printer", 1, 0, 0), S_OK);
    EXPECT_EQ(ui->PublishDriverInterface(nullptr), S_OK);
    EXPECT_EQ(ui->DevMode(0, nullptr), E_NOTIMPL);
    EXPECT_EQ(ui->CommonUIProp(0, nullptr), E_NOTIMPL);
    EXPECT_EQ(ui->DocumentPropertySheets(nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(ui->DevicePropertySheets(nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(ui->DevQueryPrintEx(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(ui->UpgradePrinter(0, nullptr), E_NOTIMPL);
    EXPECT_EQ(
        ui->QueryColorProfile(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr),
        E_NOTIMPL);
    EXPECT_EQ(ui->FontInstallerDlgProc(nullptr, 0, 0, 0), E_NOTIMPL);
    EXPECT_EQ(ui->UpdateExternalFonts(nullptr, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(OemUI, GetInfoAnswersSignatureAndVersion) {
    struct Case {
        const char* what;
        DWORD mode;
        DWORD size;
        bool neededPointer;
        HRESULT result;
        DWORD lastError;
        DWORD needed;
        DWORD value;
    };
    // A 2-byte buffer is too small for the signature, yet the needed size of 4 is still reported
    // and the buffer stays untouched. An unsupported publisher query sets the size to 0, while an
    // invalid parameter leaves it at 99.
    const Case cases[] = {
        {"signature", OEMGI_GETSIGNATURE, 4, true, S_OK, 0, 4, 0x4D534654},
        {"version", OEMGI_GETVERSION, 8, true, S_OK, 0, 4, 1},
        {"signature into 2 bytes", OEMGI_GETSIGNATURE, 2, true, E_FAIL, ERROR_INSUFFICIENT_BUFFER,
         4, 0},
        {"publisher", OEMGI_GETPUBLISHERINFO, 4, true, E_FAIL, ERROR_NOT_SUPPORTED, 0, 0},
        {"interface version", OEMGI_GETINTERFACEVERSION, 4, true, E_FAIL, ERROR_INVALID_PARAMETER,
         99, 0},
        {"no size pointer", OEMGI_GETSIGNATURE, 4, false, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an error left by the case before cannot pass for this
        // one's.
        SetLastError(0);
        DWORD buffer[2] = {0, 0};
        // 99 is no size GetInfo reports here, so finding it afterwards means the value was not
        // written.
        DWORD needed = 99;
        EXPECT_EQ(ui->GetInfo(c.mode, buffer, c.size, c.neededPointer ? &needed : nullptr),
                  c.result)
            << c.what;
        EXPECT_EQ(GetLastError(), c.lastError) << c.what;
        EXPECT_EQ(needed, c.needed) << c.what;
        EXPECT_EQ(buffer[0], c.value) << c.what;
    }
}

}  // namespace
