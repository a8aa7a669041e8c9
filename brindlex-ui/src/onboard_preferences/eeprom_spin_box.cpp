#include "brindlex-ui/onboard_preferences/eeprom_spin_box.h"

#include "onboard_preferences/eeprom_map_element.h"

#include <QSignalBlocker>

#include <limits>

namespace brindlex {
namespace ui {

using Element = detail::EepromMapElement<int>;

EepromSpinBox::EepromSpinBox(EepromMap* map, const QString& keyPath, int index, QWidget* parent)
    : QSpinBox(parent), map_(map), keyPath_(keyPath), index_(index) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    int value = 0;
    if (Element::read(map_, keyPath_, index_, &EepromMap::getInt, value)) {
        const QSignalBlocker blocker(this);
        setValue(value);
    }
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EepromSpinBox::updateEepromMap);
}

void EepromSpinBox::updateEepromMap(int value) {
    if (map_ == nullptr) {
        return;
    }
    Element::write(*map_, keyPath_, index_, value, &EepromMap::getInt, &EepromMap::setInt,
                   "Invalid EepromSpinBox index");
    emit updated();
}

}  // namespace ui
}  // namespace brindlex
