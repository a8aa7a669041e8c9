#include "brindlex-ui/onboard_preferences/eeprom_float_spin_box.h"

#include "onboard_preferences/eeprom_map_element.h"

#include <QSignalBlocker>

#include <cfloat>

namespace brindlex {
namespace ui {

using Element = detail::EepromMapElement<float>;

EepromFloatSpinBox::EepromFloatSpinBox(EepromMap* map, const QString& keyPath, int index,
                                       QWidget* parent)
    : QDoubleSpinBox(parent), map_(map), keyPath_(keyPath), index_(index) {
    setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    setDecimals(5);
    float value = 0;
    if (Element::read(map_, keyPath_, index_, &EepromMap::getFloat, value)) {
        const QSignalBlocker blocker(this);
        setValue(static_cast<double>(value));
    }
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &EepromFloatSpinBox::updateEepromMap);
}

void EepromFloatSpinBox::updateEepromMap(double value) {
    if (map_ == nullptr) {
        return;
    }
    Element::write(*map_, keyPath_, index_, static_cast<float>(value), &EepromMap::getFloat,
                   &EepromMap::setFloat, "Invalid EepromFloatSpinBox index");
    emit updated();
}

}  // namespace ui
}  // namespace brindlex
