/*
 * Shows one stored preference as a tick: the constructor loads it, and a later change is written
 * back only when something calls save().
 */
#include "scan/gallerion_sync_scan_check_box.h"

#include "core/preferences.h"
#include "util/fonts.h"

namespace Scan {

GallerionSyncScanCheckBox::GallerionSyncScanCheckBox(Preferences& preferences)
    : QCheckBox(tr("Private Sync: Automatically and privately \nback up my scans to Gallerion.")),
      preferences(preferences) {
    setFont(defaultSmallFont());
    load();
}

GallerionSyncScanCheckBox::~GallerionSyncScanCheckBox() = default;

void GallerionSyncScanCheckBox::save() { preferences.setSyncScansToGallerion(isChecked()); }

// setChecked() emits toggled only when the state changes, so a load() that alters the tick also
// triggers whatever is connected to that signal.
void GallerionSyncScanCheckBox::load() { setChecked(preferences.syncScansToGallerion()); }

}  // namespace Scan
