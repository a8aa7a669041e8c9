/*
 * Edits one string of an EepromMap list. The base starts with a null map because setEepromMap
 * attaches the real one, sets the enabled state and loads the text. Only typing by the user writes
 * back, since textEdited is not emitted for setText.
 */
#include "brindlex-ui/onboard_preferences/eeprom_line_edit.h"

#include <QSignalBlocker>

namespace brindlex {
namespace ui {

EepromLineEdit::EepromLineEdit(EepromMap* map, const QString& keyPath, int index, QWidget* parent)
    : QLineEdit(parent), EepromMapField(nullptr, keyPath, index) {
    setEepromMap(map);
    connect(this, &QLineEdit::textEdited, this, &EepromLineEdit::updateEepromMap);
}

void EepromLineEdit::setEepromMap(EepromMap* map) {
    attachEepromMap(map);
    const QSignalBlocker blocker(this);
    setEnabled(map != nullptr);
    std::string text;
    if (readElement(text)) {
        setText(QString::fromStdString(text));
    } else if (map == nullptr) {
        // Reached only without a map; if a map lacks the element, the old text stays.
        clear();
    }
}

void EepromLineEdit::updateEepromMap(const QString& text) {
    if (writeElement(text.toStdString(), "Invalid EepromLineEdit index")) {
        emit updated();
    }
}

}  // namespace ui
}  // namespace brindlex
