/*
 * Ties one window to one scanner. Ports with the scanner's label enter a queue, and
 * processPortQueue() asks the service to connect them one by one; the answer arrives as a signal
 * that either stores the machine name or moves on to the next port. After a connection the
 * calibration and the camera's path are requested, and connected() follows the calibration's
 * answer, whether or not there is a calibration. Losing the port or the service resets the state
 * and starts the search again. A valid machine name is what counts as connected.
 */
#include "scan/velmarine_selection.h"

#include "scan/camera.h"

#include <brindlex-ui/methods/connect_to_port.h>
#include <brindlex-ui/methods/finished_or_failed_methods.h>
#include <brindlex-ui/methods/velmarine_camera_device_path.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <deque>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

namespace Scan {

namespace {

// The label of a scanner's port, compared exactly.
constexpr char kScannerLabel[] = "Velmarine";

// "ffff" gives 65535, while "10000" is 65536 and throws. stoul stops at the first character that
// is not a hexadecimal digit, so "12g" gives 0x12. Its exceptions are replaced by ones with fixed
// texts, so the messages do not depend on the standard library.
uint16_t hexId(const std::string& text) {
    unsigned long value = 0;
    try {
        value = std::stoul(text, nullptr, 16);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoul argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoul argument out of range");
    }
    if (value > std::numeric_limits<uint16_t>::max()) {
        throw std::overflow_error("bad numeric conversion: positive overflow");
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

// In "12ab:0001:S:7" the colons at 4 and 9 give the ids 0x12ab and 0x0001 and the serial "S:7".
// The serial is everything after the second colon, further colons included, and may be empty.
UsbDescriptor usbDescriptorOf(const std::string& machineName) {
    const std::size_t first = machineName.find(':');
    if (first == std::string::npos) {
        throw std::runtime_error("Failed to create UsbDescriptor: missing colon");
    }
    const std::size_t second = machineName.find(':', first + 1);
    if (second == std::string::npos) {
        throw std::runtime_error("Failed to create UsbDescriptor: missing second colon");
    }
    UsbDescriptor descriptor;
    descriptor.vendorId = hexId(machineName.substr(0, first));
    descriptor.productId = hexId(machineName.substr(first + 1, second - first - 1));
    descriptor.serial = machineName.substr(second + 1);
    return descriptor;
}

// A QObject so that it can receive the signals connected below; Qt drops those connections when it
// is destroyed.
class VelmarineSelection::Private : public QObject {
public:
    Private(brindlex::BrindlexQt& brindlex, VelmarineSelection* owner)
        : brindlex(brindlex), owner(owner), camera(std::make_shared<Camera>(brindlex)) {}

    void addAllPorts() {
        try {
            for (const brindlex::Port& port : brindlex.ports()) maybeAddPort(port.name);
            processPortQueue();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    // Only queues the port; the caller must run processPortQueue() afterwards. Once a scanner is
    // connected, new ports are passed over. A failed lookup is logged here, so the loop in
    // addAllPorts() still reaches the remaining ports.
    void maybeAddPort(const std::string& portName) {
        if (machineName.valid()) return;
        try {
            const brindlex::Port port = brindlex.portFromName(portName);
            if (port.label == kScannerLabel) {
                BRINDLEX_LOG_INFO << "Adding port to connection queue: " << portName << std::endl;
                portQueue.push_back(portName);
            }
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void portAttached(const std::string& portName) {
        BRINDLEX_LOG_INFO << "Port attached: " << portName << std::endl;
        maybeAddPort(portName);
        processPortQueue();
    }

    // Keeps at most one connection request under way. While busy is set, further calls return and
    // leave the queue as it is; connectToPortFailed() clears the flag and calls again.
    void processPortQueue() {
        if (busy || portQueue.empty()) return;
        busy = true;
        currentPort = portQueue.front();
        portQueue.pop_front();
        try {
            connectToPort.invoke(brindlex.jsonRpc(), currentPort, false);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            // Clears busy, without which the next call would return at once, but leaves the queue
            // alone, so that call goes on with the next port.
            reset();
            processPortQueue();
        }
    }

    void connectToPortFinished(const brindlex::MachineName& name) {
        try {
            readUserCalibration.invoke(brindlex.jsonRpc(), name);
            cameraDevicePath.invoke(brindlex.jsonRpc(), name);
            // The first scanner to connect wins. The ones still waiting are dropped; addAllPorts()
            // finds them again after a detach.
            portQueue.clear();
            busy = false;
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
        machineName = name;
    }

    void connectToPortFailed() {
        busy = false;
        processPortQueue();
    }

    // Other ports are ignored. portName may refer to currentPort itself, as in the call from
    // brindlexDisconnected(), and is then emptied by reset(), so it must be read before that.
    void portDetached(const std::string& portName) {
        if (portName != currentPort) return;
        BRINDLEX_LOG_INFO << "Velmarine detached: " << portName << std::endl;
        camera->disconnectFromDevice();
        reset();
        // Emitted after reset(), so that listeners already see isConnected() as false, and before
        // the search for the next scanner.
        emit owner->disconnected();
        addAllPorts();
    }

    void brindlexConnected() {
        BRINDLEX_LOG_INFO << "Brindlex connected" << std::endl;
        addAllPorts();
    }

    void brindlexDisconnected() {
        BRINDLEX_LOG_INFO << "Brindlex disconnected" << std::endl;
        // Passing currentPort makes the comparison there succeed, even when it is empty, so
        // disconnected() is emitted also when no scanner was connected.
        portDetached(currentPort);
    }

    void userCalibrationRead(bool present) {
        calibrated = present;
        emit owner->connected();
    }

    void cameraDevicePathReceived(const QString& path) { camera->connectToDevice(path.toUtf8()); }

    void reset() {
        machineName = brindlex::MachineName();
        currentPort.clear();
        calibrated = false;
        busy = false;
    }

    brindlex::BrindlexQt& brindlex;
    VelmarineSelection* owner;
    std::deque<std::string> portQueue;
    bool busy = false;
    brindlex::methods::qt::ConnectToPort connectToPort;
    brindlex::methods::qt::VelmarineCameraDevicePath cameraDevicePath;
    brindlex::methods::qt::ReadUserCalibrationFromEeprom readUserCalibration;
    brindlex::MachineName machineName;
    // The port being connected or already connected. After a failed attempt it keeps that name
    // until the next port is tried.
    std::string currentPort;
    std::shared_ptr<Camera> camera;
    bool calibrated = false;
};

VelmarineSelection::VelmarineSelection(brindlex::BrindlexQt& brindlex)
    : d(std::make_unique<Private>(brindlex, this)) {
    using brindlex::BrindlexQt;
    Private* p = d.get();
    connect(&p->connectToPort, &brindlex::methods::qt::ConnectToPort::connected, p,
            &Private::connectToPortFinished);
    connect(&p->connectToPort, &brindlex::methods::qt::ConnectToPort::failed, p,
            &Private::connectToPortFailed);
    connect(&brindlex, &BrindlexQt::portAttached, p, &Private::portAttached);
    connect(&brindlex, &BrindlexQt::portDetached, p, &Private::portDetached);
    connect(&brindlex, &BrindlexQt::connected, p, &Private::brindlexConnected);
    connect(&brindlex, &BrindlexQt::disconnected, p, &Private::brindlexDisconnected);
    connect(&p->readUserCalibration,
            &brindlex::methods::qt::ReadUserCalibrationFromEeprom::finished, p,
            [p] { p->userCalibrationRead(true); });
    connect(&p->readUserCalibration, &brindlex::methods::qt::ReadUserCalibrationFromEeprom::failed,
            p, [p] { p->userCalibrationRead(false); });
    connect(&p->cameraDevicePath, &brindlex::methods::qt::VelmarineCameraDevicePath::pathReceived,
            p, &Private::cameraDevicePathReceived);
    // A failure changes nothing here: the scanner stays connected, but the camera is not told to
    // connect to a device.
    connect(&p->cameraDevicePath, &brindlex::methods::qt::VelmarineCameraDevicePath::failed, p,
            [] {});
    // Comes last, so that the handlers are in place before the first request goes out.
    p->addAllPorts();
}

VelmarineSelection::~VelmarineSelection() = default;

brindlex::MachineName VelmarineSelection::machineName() const { return d->machineName; }

bool VelmarineSelection::isConnected() const { return d->machineName.valid(); }

bool VelmarineSelection::isReady() const { return isConnected() && d->calibrated; }

bool VelmarineSelection::markCalibrated() {
    if (!isConnected()) return false;
    d->calibrated = true;
    return true;
}

std::shared_ptr<Camera> VelmarineSelection::camera() const { return d->camera; }

UsbDescriptor VelmarineSelection::usbDescriptor() const {
    if (!isConnected()) {
        throw std::runtime_error("Failed to create UsbDescriptor: not connected");
    }
    return usbDescriptorOf(d->machineName.name());
}

}  // namespace Scan
