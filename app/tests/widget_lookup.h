#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

class QAbstractButton;
class QAbstractSpinBox;

// Finding the controls of a widget by what the user sees of them, and typing
// into them.
namespace apptest {

// The child of that class whose tool tip is `toolTip`; fails the test when
// there is none.
template <typename T>
T* withToolTip(QWidget& parent, const QString& toolTip) {
    for (T* child : parent.findChildren<T*>()) {
        if (child->toolTip() == toolTip) return child;
    }
    ADD_FAILURE() << "nothing with the tool tip " << toolTip.toStdString();
    return nullptr;
}

// The button with this caption; fails the test when there is none.
QAbstractButton* buttonWithText(QWidget& parent, const QString& caption);

// Replaces the field's text as typed and presses Return.
void typeInto(QAbstractSpinBox* box, const QString& typed);

}  // namespace apptest
