/*
 * Binds each scanner setting to its key in the store and to the default that applies while the key
 * is missing.
 */
#include "scan/settings.h"

#include "util/scan_paths.h"

namespace Scan {

// Its address is a template argument of SettingsBase, so it needs external linkage; the extern
// declaration in the header gives it that despite the const.
const char* const settingsPrefix = "Velmarine";

// The third argument is the default. The 800 steps per rotation make 0.45 degrees a step, as 360 /
// 800 = 0.45.
Settings::Settings(QSettings* settings)
    : firstRun(settings, keyFor("firstRun"), true),
      lastSaveDirectory(settings, keyFor("lastSaveDirectory"), scansDirectoryAbsolutePath()),
      collectUserData(settings, keyFor("collectUserData"), true),
      autoShowShareDialog(settings, keyFor("autoShowShareDialog"), true),
      scanStepsPerRotation(settings, keyFor("scanStepsPerRotation"), 800),
      archiveCameraCalibration(settings, keyFor("archiveCameraCalibration"), false),
      archiveLaserCalibration(settings, keyFor("archiveLaserCalibration"), false),
      archiveScanImages(settings, keyFor("archiveScanImages"), false),
      archivePointClouds(settings, keyFor("archivePointClouds"), false),
      archiveTurntableCalibration(settings, keyFor("archiveTurntableCalibration"), false),
      showDebugMenu(settings, keyFor("showDebugMenu"), false),
      dontShowAnvoraMsg(settings, keyFor("dontShowAnvoraMsg"), false),
      dontShowAnvoraCropWarning(settings, keyFor("dontShowAnvoraCropWarning"), false),
      lastRunVersion(settings, keyFor("lastRunVersion"), QString()),
      totalScanCount(settings, keyFor("totalScanCount"), 0) {}

Settings::~Settings() = default;

}  // namespace Scan
