/*
 * Edits one int of an EepromMap list. The range is widened before loading because the default of 0
 * to 99 would clamp the element. Changes are connected last, and updated is emitted only when a
 * map took the value.
 */
#include "brindlex-ui/onboard_preferences/eeprom_spin_box.h"

#include <QSignalBlocker>

#include <limits>

namespace brindlex {
namespace ui {

EepromSpinBox::EepromSpinBox(EepromMap* map, const QString& keyPath, int index, QWidget* parent)
    : QSpinBox(parent), EepromMapField(map, keyPath, index) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    int value = 0;
    if (readElement(value)) {
        const QSignalBlocker blocker(this);
        setValue(value);
    }
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EepromSpinBox::updateEepromMap);
}

void EepromSpinBox::updateEepromMap(int value) {
    if (writeElement(value, "Invalid EepromSpinBox index")) {
        emit updated();
    }
}

}  // namespace ui
}  // namespace brindlex
