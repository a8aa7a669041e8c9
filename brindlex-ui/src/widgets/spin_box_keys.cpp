/*
 * Cursor and key helpers behind handleSpinBoxKey.
 */
#include "widgets/spin_box_keys.h"

#include <QLineEdit>

namespace brindlex {
namespace ui {
namespace detail {

// For "25 mm" lengthBefore is 5 and suffixLength 3: a cursor still at 5 means nothing was deleted,
// and it moves to 2.
void stepOverSuffix(QLineEdit* edit, int lengthBefore, int suffixLength) {
    if (edit->cursorPosition() == lengthBefore) {
        edit->setCursorPosition(lengthBefore - suffixLength);
    }
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
