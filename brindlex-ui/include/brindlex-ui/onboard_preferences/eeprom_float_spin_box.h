#pragma once

#include "brindlex-ui/onboard_preferences/eeprom_map_field.h"

#include <QDoubleSpinBox>

namespace brindlex {
namespace ui {

// A spin box on one 32-bit float element of a setting of an EepromMap (not
// owned), addressed by key path ("SECTION/SETTING") and index.
class EepromFloatSpinBox : public QDoubleSpinBox, private EepromMapField<float> {
    Q_OBJECT
public:
    EepromFloatSpinBox(EepromMap* map, const QString& keyPath, int index,
                       QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    // Stores the value, narrowed to a 32-bit float, in the map; throws
    // std::runtime_error for an index past the end of the setting's list
    // (and for a path the map lacks).
    void updateEepromMap(double value);
};

}  // namespace ui
}  // namespace brindlex
