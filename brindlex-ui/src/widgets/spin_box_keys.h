#pragma once

#include <QKeyEvent>
#include <QLineEdit>

namespace brindlex {
namespace ui {
namespace detail {

// After Backspace: when the cursor is still at the very end of the text as it
// was before the key (behind the suffix, which cannot be deleted), move it in
// front of the suffix so that the next Backspace deletes a digit.
void stepOverSuffix(QLineEdit* edit, int lengthBefore, int suffixLength);

bool isEnterKey(int key);

// The key handling both spin boxes share. Return and Enter first report the
// value of the text (`commit`), then get the base handling (`base`);
// Backspace gets the base handling and then steps over the suffix.
template <class Commit, class Base>
void handleSpinBoxKey(QKeyEvent* event, QLineEdit* edit, int suffixLength, Commit commit,
                      Base base) {
    if (isEnterKey(event->key())) {
        commit();
        base();
    } else if (event->key() == Qt::Key_Backspace) {
        const int lengthBefore = edit->text().length();
        base();
        stepOverSuffix(edit, lengthBefore, suffixLength);
    } else {
        base();
    }
}

// Wheel focus when the wheel may change the value, strong focus otherwise.
inline Qt::FocusPolicy focusPolicyFor(bool focusOnScroll) {
    return focusOnScroll ? Qt::WheelFocus : Qt::StrongFocus;
}

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
