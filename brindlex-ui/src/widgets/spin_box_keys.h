#pragma once

class QLineEdit;

namespace brindlex {
namespace ui {
namespace detail {

// After Backspace: when the cursor is still at the very end of the text as it
// was before the key (behind the suffix, which cannot be deleted), move it in
// front of the suffix so that the next Backspace deletes a digit.
void stepOverSuffix(QLineEdit* edit, int lengthBefore, int suffixLength);

bool isEnterKey(int key);

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
