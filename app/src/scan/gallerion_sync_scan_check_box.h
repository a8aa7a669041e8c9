#pragma once

#include <QCheckBox>

class Preferences;

namespace Scan {

// "Private Sync": whether every finished scan is backed up privately to the
// sharing service. Ticked as the preferences say when made; stored only by
// save(), read again by load().
class GallerionSyncScanCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // The preferences outlive the box.
    explicit GallerionSyncScanCheckBox(Preferences& preferences);
    ~GallerionSyncScanCheckBox() override;

    void save();
    void load();

private:
    Preferences& preferences;
};

}  // namespace Scan
