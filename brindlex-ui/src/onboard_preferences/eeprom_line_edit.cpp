#include "brindlex-ui/onboard_preferences/eeprom_line_edit.h"

#include "onboard_preferences/eeprom_map_element.h"

#include <QSignalBlocker>

namespace brindlex {
namespace ui {

using Element = detail::EepromMapElement<std::string>;

EepromLineEdit::EepromLineEdit(EepromMap* map, const QString& keyPath, int index, QWidget* parent)
    : QLineEdit(parent), map_(nullptr), keyPath_(keyPath), index_(index) {
    setEepromMap(map);
    connect(this, &QLineEdit::textEdited, this, &EepromLineEdit::updateEepromMap);
}

void EepromLineEdit::setEepromMap(EepromMap* map) {
    map_ = map;
    const QSignalBlocker blocker(this);
    setEnabled(map_ != nullptr);
    std::string text;
    if (Element::read(map_, keyPath_, index_, &EepromMap::getString, text)) {
        setText(QString::fromStdString(text));
    } else if (map_ == nullptr) {
        clear();
    }
}

void EepromLineEdit::updateEepromMap(const QString& text) {
    if (map_ == nullptr) {
        return;
    }
    Element::write(*map_, keyPath_, index_, text.toStdString(), &EepromMap::getString,
                   &EepromMap::setString, "Invalid EepromLineEdit index");
    emit updated();
}

}  // namespace ui
}  // namespace brindlex
