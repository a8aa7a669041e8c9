/*
 * Edits one float of an EepromMap list. Range and decimals are set before the element is loaded,
 * because setValue clamps and rounds to them. Changes are connected last; each is narrowed to
 * float, and updated is emitted when a map took it.
 */
#include "brindlex-ui/onboard_preferences/eeprom_float_spin_box.h"

#include <QSignalBlocker>

#include <cfloat>

namespace brindlex {
namespace ui {

EepromFloatSpinBox::EepromFloatSpinBox(EepromMap* map, const QString& keyPath, int index,
                                       QWidget* parent)
    : QDoubleSpinBox(parent), EepromMapField(map, keyPath, index) {
    setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    setDecimals(5);
    float value = 0;
    if (readElement(value)) {
        const QSignalBlocker blocker(this);
        setValue(static_cast<double>(value));
    }
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &EepromFloatSpinBox::updateEepromMap);
}

void EepromFloatSpinBox::updateEepromMap(double value) {
    if (writeElement(static_cast<float>(value), "Invalid EepromFloatSpinBox index")) {
        emit updated();
    }
}

}  // namespace ui
}  // namespace brindlex
