#pragma once

#include <winlayer/driver_framework.h>

// The USB filter driver of the 3D printers: it sits on each printer's
// device stack, passes all I/O through, and gives the printer a raw child
// device that carries the printer's port name ("PortName" in the child's
// hardware key) and publishes the printer interface, by which the port
// monitor finds it.

// The filter device's context: the raw child (null until it exists).
struct DEVICE_CONTEXT {
    WDFDEVICE RawChild;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(DEVICE_CONTEXT, DeviceGetContext)

// The raw child's device id; its enumerator is "3DPrinter".
constexpr const char16_t* kRawChildDeviceId = u"3DPrinter\\{5B7998D3-20C7-41C3-B09E-9997CE908785}";
// The raw child's device class.
extern const GUID GUID_DEVCLASS_3DPRINTER_RAW;
// The interface the raw child publishes (no reference string).
extern const GUID GUID_DEVINTERFACE_3DPRINTER;
// The driver's software-tracing provider.
extern const GUID PORTWARD_TRACE_CONTROL;

extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, const UNICODE_STRING* registryPath);

NTSTATUS PortwardEvtDeviceAdd(WDFDRIVER driver, PWDFDEVICE_INIT deviceInit);
void PortwardEvtDeviceCleanup(WDFOBJECT device);
void PortwardEvtDriverContextCleanup(WDFOBJECT driver);
NTSTATUS PortwardCreateRawChild(WDFDEVICE device);
NTSTATUS PortwardEvtRawChildSelfManagedIoInit(WDFDEVICE child);

// "Vantrell.3dPrinterPort.<system time>" into a buffer of 100 units. Two
// names made in the same clock tick differ: the number is the system time,
// or one more than the last number given when the clock has not moved on.
NTSTATUS PortwardFormatPortName(UNICODE_STRING* name);
