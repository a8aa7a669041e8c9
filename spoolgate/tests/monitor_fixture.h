#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <standin/scenario.h>
#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <winlayer/port_monitor.h>

#include "ms3d_print_monitor.h"

namespace spoolgate_test {

// The library's monitor, started and initialised by the spooler over a
// fresh key store, device registry, spooler and service manager; the
// filter driver is loaded so tests can plug printers in. The hand-off root
// and the log folder lie in a temporary folder of the test.
class MonitorTest : public ::testing::Test {
protected:
    static constexpr const char* kMonitorKey =
        "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\spoolgate";
    static constexpr const char* kPrinterName = "Vantrell Corvela";

    void SetUp() override;
    void TearDown() override;

    // Loads the monitor (start, InitializePrintMonitor2); false when the
    // spooler got no table.
    bool initialize();
    void shutdownMonitor();

    // A port value in the monitor's "Ports" key.
    void addRegistryPort(const std::string& name);
    // Installs and plugs in a printer behind the filter driver and waits
    // until the monitor has heard of its raw device.
    void plugPrinter(const std::string& instanceId);
    void unplugPrinter(const std::string& instanceId);
    // The port name the filter driver gave the printer's raw device.
    std::string devicePortName(const std::string& instanceId) const;
    // The monitor's ports through EnumPorts at level 1.
    std::vector<std::string> portNames();

    HANDLE openPort(const std::string& name);

    MS3DPrintMonitor& monitor();
    const MONITOR2* table = nullptr;
    HANDLE handle = nullptr;

    testsupport::TempDir temp{"spoolgate"};
    testsupport::ScopedEnv env;
    std::string handoffRoot;
};

// A monitor whose job hand-off talks to a service stand-in with one idle
// "Corvela2" printer, and a hand-off folder the render filter left.
class JobTest : public MonitorTest {
protected:
    static constexpr const char* kServicePrinter = "Corvela Two";
    static constexpr const char* kPort = "Vantrell.3dPrinterPort.1";

    void SetUp() override;
    void TearDown() override;

    static standin::Scenario scenario();
    // A hand-off folder with the thing file and the settings; returns the
    // thing file's path.
    std::string makeHandoff(const std::string& settings = "{}");
    static std::u16string portData(const std::string& path);
    // A spooler job on kPrinterName, started on a device port.
    HANDLE startJob(DWORD jobId, const std::string& document);
    BOOL write(HANDLE port, const std::u16string& data, DWORD* written = nullptr);
    // The files of the one hand-off folder, and the folders of the root.
    std::vector<std::string> handoffFiles() const;
    std::vector<std::string> handoffFolders() const;
    // Waits until the client sees the service's printer idle.
    bool printerIdle(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    std::unique_ptr<testsupport::Standin> service;
    std::string thingPath;
    std::string folder;
    std::atomic<int> sleeps{0};
};

}  // namespace spoolgate_test
