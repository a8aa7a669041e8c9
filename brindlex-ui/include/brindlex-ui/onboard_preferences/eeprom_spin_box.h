#pragma once

#include "brindlex-ui/onboard_preferences/eeprom_map_field.h"

#include <QSpinBox>

namespace brindlex {
namespace ui {

// A spin box on one integer element of a setting of an EepromMap (not
// owned), addressed by key path ("SECTION/SETTING") and index.
class EepromSpinBox : public QSpinBox, private EepromMapField<int> {
    Q_OBJECT
public:
    EepromSpinBox(EepromMap* map, const QString& keyPath, int index, QWidget* parent = nullptr);

signals:
    void updated();

public slots:
    // Stores the value in the map; throws std::runtime_error for an index
    // past the end of the setting's list (and for a path the map lacks).
    void updateEepromMap(int value);
};

}  // namespace ui
}  // namespace brindlex
