/*
 * A check box that takes its first state from the settings and writes it back only in save(), so
 * ticking it and leaving without that call changes nothing in the stored consent.
 */
#include "scan/collection_check_box.h"

#include "scan/settings.h"
#include "util/fonts.h"

namespace Scan {

class CollectionCheckBox::Private {
public:
    explicit Private(Settings& settings) : settings(settings) {}

    Settings& settings;
};

CollectionCheckBox::CollectionCheckBox(Settings& settings)
    : QCheckBox(tr("Share my usage statistics to help\nimprove Vantrell Velmarine.")),
      d(std::make_unique<Private>(settings)) {
    setFont(defaultSmallFont());
    setChecked(d->settings.collectUserData.value());
}

CollectionCheckBox::~CollectionCheckBox() = default;

void CollectionCheckBox::save() { d->settings.collectUserData.setValue(isChecked()); }

}  // namespace Scan
