/*
 * Runs two requests side by side, one for the firmware catalogue and one for the scanner's
 * version, and compares them when the later answer arrives. Both answers end in check, which waits
 * until it has both and then goes through only once. It picks the newest fitting package and, if
 * the scanner is behind, queues offer, which asks the user and may move the side bar.
 */
#include "scan/firmware_check.h"

#include "scan/context.h"
#include "scan/newer_firmware_available_dialog.h"
#include "scan/side_bar.h"
#include "scan/velmarine_selection.h"

#include <firmware/firmware_list.h>
#include <firmware/firmware_settings.h>
#include <firmware/firmware_version.h>

#include <brindlex-ui/methods/get_velmarine_version.h>

#include <brindlex/log.h>

#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Scan {

namespace {

// A plain cast would turn -1 into a huge version number. The exception makes versionReceived log
// the answer and return without calling check.
unsigned versionNumber(int number) {
    if (number < 0) throw std::range_error("bad numeric conversion: negative overflow");
    return static_cast<unsigned>(number);
}

}  // namespace

class FirmwareCheck::Private : public QObject {
public:
    Private(Context& context, SideBar& sideBar, QWidget* parent)
        : context(context),
          sideBar(sideBar),
          device(context.velmarineSelection().usbDescriptor()),
          parent(parent) {
        connect(&catalogue, &Vantrell::FirmwareList::updateFinished, this, [this] {
            catalogueUpdated = true;
            check();
        });
        connect(&getVersion, &brindlex::methods::qt::GetVelmarineVersion::versionReceived, this,
                &Private::versionReceived);
        // Without network access no update is started here, and check keeps waiting for
        // updateFinished, so no question comes up.
        if (context.networkAccessManager()) {
            catalogue.update(*context.networkAccessManager(),
                             context.firmwareSettings().url.value());
        }
        getVersion.invoke(context.jsonRpc(), context.velmarineSelection().machineName());
    }

    void versionReceived(int major, int minor, int patch) {
        try {
            for (int number : {major, minor, patch}) version.push_back(versionNumber(number));
            check();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void check() {
        // The answers may come in either order, and the first one returns here. The checked flag
        // keeps a repeated answer from asking the user again.
        if (!catalogueUpdated || version.empty() || checked) return;
        checked = true;
        std::optional<FirmwarePackage> newest;
        for (const FirmwarePackage& package : catalogue.packages()) {
            if (!package.supportsMachine(device)) continue;
            // The comparison is strict, so of two packages with equal versions the one listed
            // first stays.
            if (!newest || Vantrell::compareVersions(package.manifest().version,
                                                     newest->manifest().version) > 0) {
                newest = package;
            }
        }
        if (!newest) {
            BRINDLEX_LOG_ERROR << "No firmware found for this machine" << std::endl;
            return;
        }
        BRINDLEX_LOG_INFO << "Firmware check: current=" << Vantrell::versionString(version)
                          << ", newest: " << newest->versionString() << std::endl;
        // A scanner with the same version, or one newer than the catalogue, is left alone without
        // a question.
        if (Vantrell::compareVersions(version, newest->manifest().version) >= 0) return;
        // Asked from the event loop rather than from inside the answer's
        // signal, so that the check may go while the question is open.
        QMetaObject::invokeMethod(
            this, [this, package = *newest] { offer(package); }, Qt::QueuedConnection);
    }

    // The package is the queued call's own copy, since the optional in check is gone by the time
    // this runs. If the check is destroyed first, Qt drops the call.
    void offer(const FirmwarePackage& package) {
        BRINDLEX_LOG_INFO << "Showing NewerFirmwareAvailableDialog" << std::endl;
        NewerFirmwareAvailableDialog dialog(package, parent);
        // The check goes when the scanner does, also while the dialog runs.
        QPointer<Private> alive(this);
        // exec runs an event loop of its own, in which a disconnection can destroy this object.
        // After it, no member may be touched before alive has been tested.
        const int answer = dialog.exec();
        if (!alive) return;
        if (answer == QDialog::Accepted) {
            sideBar.moveToFirmwareUpdate();
        } else {
            BRINDLEX_LOG_INFO << "User chose to ignore firmware update" << std::endl;
        }
    }

    Context& context;
    SideBar& sideBar;
    UsbDescriptor device;
    // Turns null if the window is destroyed before the queued question; the dialog is then made
    // without a parent.
    QPointer<QWidget> parent;
    Vantrell::FirmwareList catalogue;
    bool catalogueUpdated = false;
    brindlex::methods::qt::GetVelmarineVersion getVersion;
    // Empty until the scanner has answered, which check reads as "not yet".
    std::vector<unsigned> version;
    bool checked = false;
};

FirmwareCheck::FirmwareCheck(Context& context, SideBar& sideBar, QWidget* parent)
    : d(std::make_unique<Private>(context, sideBar, parent)) {}

FirmwareCheck::~FirmwareCheck() = default;

}  // namespace Scan
