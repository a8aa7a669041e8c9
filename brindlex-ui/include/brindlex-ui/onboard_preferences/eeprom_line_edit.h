#pragma once

#include "brindlex-ui/onboard_preferences/eeprom_map_field.h"

#include <QLineEdit>

namespace brindlex {
namespace ui {

// A line edit on one text element of a setting of an EepromMap (not owned),
// addressed by key path ("SECTION/SETTING") and index.
class EepromLineEdit : public QLineEdit, private EepromMapField<std::string> {
    Q_OBJECT
public:
    EepromLineEdit(EepromMap* map, const QString& keyPath, int index, QWidget* parent = nullptr);

    // Attaches a map (enabled, showing the element when the index is in
    // range) or, for null, detaches (disabled and empty).
    void setEepromMap(EepromMap* map);

signals:
    void updated();

public slots:
    // Stores the text in the map; throws std::runtime_error for an index past
    // the end of the setting's list (and for a path the map lacks).
    void updateEepromMap(const QString& text);
};

}  // namespace ui
}  // namespace brindlex
