#pragma once

#include <QByteArray>
#include <QList>

namespace Scan {

// The names under which Qt Multimedia's camera back ends know the scanner's
// camera. The service gives a device path: a system video device
// ("/dev/video0"), or "synthetic:" and the state file of a simulated scanner,
// whose frames the program draws itself (SyntheticCameraPlugin).
namespace CameraDevices {

// What the platform's camera back end puts in front of a device path: the
// DirectShow moniker prefix "@device:pnp:" on Windows, nothing elsewhere.
QByteArray monikerPrefix();

// The camera device name of a service's device path: the moniker prefix and
// the path. A synthetic path is announced to the synthetic camera back end,
// which then lists it among the available devices.
QByteArray deviceName(const QByteArray& devicePath);

// Whether the device name names a simulated scanner's camera.
bool isSynthetic(const QByteArray& deviceName);

// The synthetic devices announced so far, in the order announced.
QList<QByteArray> syntheticDevices();

}  // namespace CameraDevices

}  // namespace Scan
