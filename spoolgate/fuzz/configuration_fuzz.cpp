// Runs the port configuration commands with arbitrary inputs and sizes. The
// sizes given never exceed the buffers handed over (the spooler's promise);
// every read must stay within them, whatever the input claims of itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <winlayer/comm_config.h>
#include <winlayer/port_monitor.h>

#include "ms3d_print_monitor.h"

namespace {

const char16_t* const kCommands[] = {u"MonitorUI",
                                     u"ConfigureLPTPortCommandOK",
                                     u"AddPort",
                                     u"DeletePort",
                                     u"PortExists",
                                     u"PortIsValid",
                                     u"GetTransmissionRetryTimeout",
                                     u"SetDefaultCommConfig",
                                     u"GetDefaultCommConfig",
                                     u"Unknown"};

struct Monitor {
    Monitor() {
        winlayer::CommConfigStore::addDevice("COM1");
        monitor.start(nullptr);
        handle = monitor.initialize(
            winlayer::monitorInitFor("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\fuzz"));
        monitor.xcvOpenPort(handle, u"COM1:", SERVER_ACCESS_ADMINISTER, &admin);
        monitor.xcvOpenPort(handle, nullptr, 0, &user);
    }
    MS3DPrintMonitor monitor;
    MS3DPrintMonitor::MonitorRecord* handle = nullptr;
    HANDLE admin = nullptr;
    HANDLE user = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Monitor m;
    if (size < 4 || !m.handle) return 0;
    const char16_t* command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    HANDLE xcv = data[1] & 1 ? m.admin : m.user;
    const DWORD outputSize = data[2];
    const bool noInput = data[3] & 1;
    // The input in a buffer of exactly its size, so that any read past it
    // is seen.
    std::vector<BYTE> input(data + 4, data + size);
    DWORD inputSize = static_cast<DWORD>(input.size());
    if (data[3] & 2) inputSize = std::min<DWORD>(inputSize, data[3] >> 2);
    std::vector<BYTE> output(outputSize);
    DWORD needed = 0;
    m.monitor.xcvDataPort(xcv, command, noInput || input.empty() ? nullptr : input.data(),
                          noInput ? 0 : inputSize, output.empty() ? nullptr : output.data(),
                          outputSize, &needed);
    if (needed > 4096) __builtin_trap();  // no answer needs more
    return 0;
}
