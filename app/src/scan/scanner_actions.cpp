/*
 * Builds the five scanner actions once and ties each to a move of the side bar. The selection's
 * connected and disconnected signals switch them on and off together. The private object is the
 * actions' parent, so they are deleted with ScannerActions, whichever menu shows them.
 */
#include "scan/scanner_actions.h"

#include "scan/context.h"
#include "scan/side_bar.h"
#include "scan/velmarine_selection.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>

#include <array>

namespace Scan {

class ScannerActions::Private : public QObject {
public:
    Private(Context& context, SideBar& sideBar) : sideBar(sideBar) {
        calibrateCamera = add(tr("Calibrate &Camera"), &SideBar::moveToCalibrateCamera);
        calibrateTurntable =
            add(tr("Calibrate &Turntable/Lasers"), &SideBar::moveToCalibrateTurntable);
        alignLasers = add(tr("&Align Lasers"), &SideBar::moveToAlignLasers);
        updateFirmware = new QAction(tr("&Update Firmware"), this);
        connect(updateFirmware, &QAction::triggered, this, &Private::updateFirmwareTriggered);
        newScan = add(tr("&New Scan"), &SideBar::moveToStart);
        newScan->setShortcut(QKeySequence::New);

        VelmarineSelection& selection = context.velmarineSelection();
        // The signals report only later changes, so a scanner that is already connected must be
        // taken into account here.
        setEnabled(selection.isConnected());
        connect(&selection, &VelmarineSelection::connected, this, [this] { setEnabled(true); });
        connect(&selection, &VelmarineSelection::disconnected, this, [this] { setEnabled(false); });
    }

    // The side bar is the receiver, so Qt drops the connection by itself if the side bar is
    // deleted first.
    QAction* add(const QString& text, void (SideBar::*move)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, &sideBar, move);
        return action;
    }

    // The list behind setEnabled: an action left out here would keep its state when the scanner
    // comes or goes.
    std::array<QAction*, 5> all() const {
        return {calibrateCamera, calibrateTurntable, alignLasers, updateFirmware, newScan};
    }

    void setEnabled(bool enabled) {
        for (QAction* action : all()) action->setEnabled(enabled);
    }

    void updateFirmwareTriggered() { sideBar.moveToFirmwareUpdate(); }

    // Used by updateFirmwareTriggered, so the side bar must still exist whenever that action is
    // triggered.
    SideBar& sideBar;
    QAction* calibrateCamera;
    QAction* calibrateTurntable;
    QAction* alignLasers;
    QAction* updateFirmware;
    QAction* newScan;
};

ScannerActions::ScannerActions(Context& context, SideBar& sideBar)
    : d(std::make_unique<Private>(context, sideBar)) {}

ScannerActions::~ScannerActions() = default;

// The menu does not take ownership of the actions, but the separators are its own and are made
// anew on each call.
void ScannerActions::addToMenu(QMenu* menu) {
    menu->addAction(d->calibrateCamera);
    menu->addAction(d->calibrateTurntable);
    menu->addAction(d->alignLasers);
    menu->addSeparator();
    menu->addAction(d->updateFirmware);
    menu->addSeparator();
    menu->addAction(d->newScan);
}

}  // namespace Scan
