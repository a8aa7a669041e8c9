#pragma once

#include "core/usb_descriptor.h"

#include <brindlex/machine_name.h>

#include <QObject>

#include <memory>

namespace brindlex {
class BrindlexQt;
}

namespace Scan {

class Camera;

// The scanner of one window: finds it among the ports the service reports
// (label "Velmarine", matched exactly), asks the service to connect it and
// keeps its machine name, with which every scanner call is addressed, its
// port, whether it holds a user calibration, and its camera. Several
// scanners are tried one at a time in the order the service lists or
// attaches them; the first that connects wins. When its port goes away the
// next one is connected.
class VelmarineSelection : public QObject {
    Q_OBJECT
public:
    // Queues and connects the scanners among the service's current ports.
    explicit VelmarineSelection(brindlex::BrindlexQt& brindlex);
    ~VelmarineSelection() override;

    // Invalid while no scanner is connected.
    brindlex::MachineName machineName() const;
    bool isConnected() const;
    // Connected and holding a user calibration.
    bool isReady() const;
    // Records that the connected scanner now holds a user calibration; false
    // (and nothing changed) when none is connected.
    bool markCalibrated();
    // The window's camera; never empty.
    std::shared_ptr<Camera> camera() const;
    // The ids and serial of the machine name "VID:PID:serial" (hexadecimal
    // ids). Throws std::runtime_error when no scanner is connected or the
    // name lacks a colon, and the conversion errors of usbDescriptorOf.
    UsbDescriptor usbDescriptor() const;

signals:
    // A scanner connected; its calibration has been read.
    void connected();
    // The scanner went away, or the service did.
    void disconnected();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The descriptor of a scanner's machine name "VID:PID:serial": std::runtime_error
// "Failed to create UsbDescriptor: missing colon" (or "... missing second
// colon"), std::invalid_argument "invalid stoul argument" for an id without
// hexadecimal digits, std::out_of_range "stoul argument out of range" and
// std::overflow_error "bad numeric conversion: positive overflow" for one
// beyond unsigned long or 16 bits.
UsbDescriptor usbDescriptorOf(const std::string& machineName);

}  // namespace Scan
