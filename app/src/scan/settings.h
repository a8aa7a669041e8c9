#pragma once

#include "core/settings_base.h"

#include <QString>

class QSettings;

namespace Scan {

// The name of the scanner program's settings group: "Velmarine".
extern const char* const settingsPrefix;

// The scanner program's settings in the group "Velmarine" of the
// preferences' store. Nothing is cached: a read asks the store, a write goes
// straight to it.
class Settings : public Vantrell::SettingsBase<&settingsPrefix> {
public:
    // The store belongs to the caller and outlives the settings. Makes the
    // scans folder, the default of lastSaveDirectory.
    explicit Settings(QSettings* settings);
    ~Settings();

    // The program has not yet run its first start.
    Setting<bool> firstRun;
    // Where the "Save Scan" dialog opens.
    Setting<QString> lastSaveDirectory;
    // The user agrees to share usage statistics.
    Setting<bool> collectUserData;
    // Offer to share a finished scan publicly.
    Setting<bool> autoShowShareDialog;
    // Turntable steps of one full turn, for the scan parameters.
    Setting<int> scanStepsPerRotation;
    // Debugging: keep what calibrations and scans leave behind.
    Setting<bool> archiveCameraCalibration;
    Setting<bool> archiveLaserCalibration;
    Setting<bool> archiveScanImages;
    Setting<bool> archivePointClouds;
    Setting<bool> archiveTurntableCalibration;
    Setting<bool> showDebugMenu;
    // The user asked not to see the multi-position help and crop warning
    // again.
    Setting<bool> dontShowAnvoraMsg;
    Setting<bool> dontShowAnvoraCropWarning;
    // The version that ran last, for the what's-new dialog.
    Setting<QString> lastRunVersion;
    // Scans named so far.
    Setting<int> totalScanCount;
};

}  // namespace Scan
