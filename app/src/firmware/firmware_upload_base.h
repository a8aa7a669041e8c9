#pragma once

#include <core/usb_descriptor.h>
#include <firmware/firmware_package.h>

#include <cstdint>
#include <string>

class JsonRpc;
class QNetworkAccessManager;

namespace brindlex {
class MachineName;
}

namespace Vantrell {

// The steps of updating a device's firmware: fetch the catalogue, let the
// user choose a package (from it or from a file), download it, have the
// device's reset button pressed when it has one, and have the background
// service upload the image to the device. The window that shows the process
// derives from it and implements the hooks; its action button calls
// buttonClicked. Runs on the GUI thread.
class FirmwareUploadBase {
public:
    enum State {
        Selection = 0,
        Downloading = 1,
        DownloadFailed = 2,
        ResetButton = 3,
        Uploading = 4,
        UploadSucceeded = 5,
        UploadFailed = 6,
    };

    // Both are used until the base goes.
    FirmwareUploadBase(JsonRpc& jsonRpc, QNetworkAccessManager& networkAccessManager);
    virtual ~FirmwareUploadBase();
    FirmwareUploadBase(const FirmwareUploadBase&) = delete;
    FirmwareUploadBase& operator=(const FirmwareUploadBase&) = delete;

    // Begins (again) at Selection for the device: the catalogue at
    // `catalogueUrl` is fetched and its packages for the device are handed to
    // addFirmware.
    void start(const std::string& catalogueUrl, const UsbDescriptor& device,
               const brindlex::MachineName& machine);
    // The window's action button: the next step for the current state.
    void buttonClicked();
    State state() const;
    UsbDescriptor usbDescriptor() const;

    // The hooks the window implements.
    //
    // Whether the device's reset button must be pressed before the upload.
    virtual bool hasResetButton() = 0;
    // Empty the window's list of packages.
    virtual void clearFirmwareList() = 0;
    // Add one catalogue package that fits the device to the list.
    virtual void addFirmware(const FirmwarePackage& package) = 0;
    // The catalogue's packages are all added, or the catalogue could not be
    // read.
    virtual void firmwareListFinished() = 0;
    // Download progress: bytes received and in all (low 32 bits of each).
    virtual void downloadProgress(std::uint32_t received, std::uint32_t total) = 0;
    // Whether the user has chosen a package (for the window's own use).
    virtual bool hasSelectedFirmware() = 0;
    // The package the user has chosen.
    virtual FirmwarePackage selectedFirmware() = 0;
    // Called after every change of state.
    virtual void stateChanged(State state) = 0;
    // The user confirmed the successful update.
    virtual void finish() = 0;

private:
    class Private;
    Private* d;
};

}  // namespace Vantrell
