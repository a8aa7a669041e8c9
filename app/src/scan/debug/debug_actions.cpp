/*
 * Builds a fixed set of menu entries once, in five groups, and puts them into a menu on request.
 * Each entry carries its handler: some move the side bar to another step, some run a modal dialog,
 * and the rest act on files, the camera or the service. The handlers run long after the
 * constructor has returned and hold the context and the side bar by reference, so both must
 * outlive this object.
 */
#include "scan/debug/debug_actions.h"

#include "scan/anvora_crop_dialog.h"
#include "scan/anvora_help_dialog.h"
#include "scan/camera.h"
#include "scan/context.h"
#include "scan/debug/archive_dialog.h"
#include "scan/debug/create_load_show_mesh_flow.h"
#include "scan/first_run_dialog.h"
#include "scan/library.h"
#include "scan/load_calibration.h"
#include "scan/parameters_dialog.h"
#include "scan/pre_connected_action.h"
#include "scan/program_texts.h"
#include "scan/save_calibration.h"
#include "scan/side_bar.h"
#include "scan/velmarine_selection.h"
#include "scan/welcome_dialog.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Scan {

namespace {

// Runs a dialog of the program modally.
template <typename Dialog, typename... Args>
void runDialog(Args&&... args) {
    // The dialog lives on the stack: exec() blocks until the user closes it, and the dialog is
    // destroyed on return.
    Dialog dialog(std::forward<Args>(args)...);
    dialog.exec();
}

// A calibration load or save is made for one use: it goes once it has
// ended, whichever way.
template <typename Tool>
Tool* oneShot(Tool* tool) {
    // deleteLater and not delete, because the tool is still inside its own signal when this runs;
    // it is destroyed once control is back in the event loop. The tool is its own receiver, so it
    // needs no other owner while the service is at work.
    QObject::connect(tool, &Tool::canceled, tool, &QObject::deleteLater);
    QObject::connect(tool, &Tool::finished, tool, &QObject::deleteLater);
    QObject::connect(tool, &Tool::failed, tool, &QObject::deleteLater);
    return tool;
}

}  // namespace

class DebugActions::Private : public QObject {
public:
    Private(Context& context, SideBar& sideBar, QWidget* window)
        : context(context), window(window), meshFlow(context) {
        // Turns a member function of the side bar into a handler: side(&SideBar::moveToCapture)
        // gives a function that calls sideBar.moveToCapture(). The inner lambda captures the side
        // bar itself and a copy of the member pointer, so it stays valid after this local helper
        // is gone.
        const auto side = [&sideBar](void (SideBar::*move)()) {
            return [&sideBar, move] { (sideBar.*move)(); };
        };
        // The handlers write this->context and this->window because the constructor's parameters
        // have the same names. The plain names would mean the parameters, which the lambdas do not
        // capture and which are gone by the time an entry is clicked.
        groups = {
            {
                action(tr("Load Calibration from Disk"),
                       [this] {
                           oneShot(new LoadCalibration(this->context))->chooseFile(this->window);
                       }),
                action(tr("Save Calibration to Disk"),
                       [this] {
                           oneShot(new SaveCalibration(this->context))->chooseFile(this->window);
                       }),
                action(tr("Write (user) calibration to EEPROM"),
                       side(&SideBar::debugMoveToWriteEepromCalibration)),
                action(tr("Clear user calibration from EEPROM"),
                       [this] { invalidateUserCalibration(); }),
            },
            {
                action(tr("Open Point Cloud..."), [this] { openPointCloud(); }),
                action(tr("Open Mesh..."), [this] { meshFlow.start(this->window); }),
            },
            {
                action(tr("Start Camera"),
                       [this] { this->context.velmarineSelection().camera()->start(); }),
                action(tr("Stop Camera"),
                       [this] { this->context.velmarineSelection().camera()->stop(); }),
            },
            {
                action(tr("Capture Utility"), side(&SideBar::moveToCapture)),
                action(tr("Calibrate Camera (Old style)"),
                       side(&SideBar::moveToDebugCameraCalibration)),
                action(tr("Calibrate Lasers"), side(&SideBar::moveToCalibrateLasers)),
                action(tr("Interactive Cut"), side(&SideBar::debugMoveToInteractiveCut)),
                action(tr("Show Scan Complete"), side(&SideBar::moveToScanFinished)),
            },
            {
                action(tr("Archive Settings"),
                       [this] { runDialog<ArchiveDialog>(this->context, this->window); }),
                action(tr("Scan Parameters"),
                       [this] { runDialog<ParametersDialog>(this->context, this->window); }),
                action(tr("Welcome Dialog"),
                       [this] { runDialog<WelcomeDialog>(this->context, this->window); }),
                action(tr("Anvora Help Dialog"),
                       [this] { runDialog<AnvoraHelpDialog>(this->context, this->window, true); }),
                action(tr("Anvora Help Dialog w/o Checkbox"),
                       [this] { runDialog<AnvoraHelpDialog>(this->context, this->window, false); }),
                action(tr("Anvora Crop Warning"),
                       [this] { runDialog<AnvoraCropDialog>(this->context, this->window); }),
                action(tr("First Run Dialog"),
                       [this] { runDialog<FirstRunDialog>(this->context, this->window); }),
            },
        };
    }

    PreConnectedAction* action(const QString& text, std::function<void()> handler) {
        // The parent is this object, so the entries live as long as it does, whether or not they
        // are in a menu.
        return new PreConnectedAction(text, std::move(handler), this);
    }

    void invalidateUserCalibration() {
        try {
            const VelmarineSelection& selection = context.velmarineSelection();
            // Checked before the machine name is used. The exception goes to the catch below, so
            // without a scanner the entry only writes to the log.
            if (!selection.isConnected()) throw std::runtime_error("No Velmarine connected");
            brindlex::methods::qt::VelmarineInvalidateUserCalibration method;
            method.invoke(context.jsonRpc(), selection.machineName());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
    }

    void openPointCloud() {
        try {
            const brindlex::FileChooserResult result = brindlex::chooseOpenPath(
                window, tr("Load point cloud"), QString(), pointCloudFileFilters());
            if (result.canceled) return;
            // The file is read completely before anything is shown: if the reading throws,
            // showPointCloud is not reached and the view keeps what it had.
            context.showPointCloud(Library::readXyzFile(result.paths.value(0)));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            // Shown as well as logged, with the exception's own text, so the user learns why the
            // file they picked did not open.
            brindlex::displayCriticalError(tr("Failed to open point cloud"),
                                           QString::fromStdString(e.what()), window);
        }
    }

    Context& context;
    // Becomes null when the window is destroyed, so a handler that runs later passes a null parent
    // and not a dangling pointer.
    QPointer<QWidget> window;
    // A member and not a local of its handler, because the service calls it starts go on after the
    // click has been handled. Each use of the entry runs through this one flow.
    CreateLoadShowMeshFlow meshFlow;
    // The 20 entries in their groups; owned as children.
    std::vector<std::vector<PreConnectedAction*>> groups;
};

DebugActions::DebugActions(Context& context, SideBar& sideBar, QWidget* window)
    : d(std::make_unique<Private>(context, sideBar, window)) {}

DebugActions::~DebugActions() = default;

void DebugActions::addToMenu(QMenu* menu) {
    bool first = true;
    for (const auto& group : d->groups) {
        // A separator goes in front of each group but the first, so five groups get four
        // separators and none stands at the top or the bottom.
        if (!first) menu->addSeparator();
        first = false;
        // QMenu does not take ownership of an action added this way. The entries stay with this
        // object, the same ones can be added to several menus, and they disappear from a menu when
        // this object is destroyed.
        for (PreConnectedAction* action : group) menu->addAction(action);
    }
}

}  // namespace Scan
