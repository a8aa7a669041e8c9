/*
 * Searches a widget's descendants for a button by exact caption, and fills spin boxes through
 * simulated key events, as a user would.
 */
#include "widget_lookup.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

namespace apptest {

QAbstractButton* buttonWithText(QWidget& parent, const QString& caption) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == caption) return button;
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

void typeInto(QAbstractSpinBox* box, const QString& typed) {
    // With everything selected, the first typed character replaces the old text.
    box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace apptest
