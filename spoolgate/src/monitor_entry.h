#pragma once

#include <winlayer/port_monitor.h>

#include "ms3d_print_monitor.h"

// The one monitor of the library and the table of operations the spooler
// receives from InitializePrintMonitor2; every entry forwards to it.
MS3DPrintMonitor& theMonitor();
const MONITOR2& monitorTable();

extern "C" __attribute__((visibility("default"))) MONITOR2* InitializePrintMonitor2(
    const MONITORINIT* init, HANDLE* monitor);
