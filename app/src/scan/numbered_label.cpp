/*
 * Lays out a one-character bullet and its text in a row.
 */
#include "scan/numbered_label.h"

#include "scan/theme.h"
#include "widgets/character_bullet.h"

#include <QLabel>

namespace Scan {

// "12" gives the bullet "1"; an empty number gives a null character instead of reading past the
// end.
NumberedLabel::NumberedLabel(const QString& number, const QString& text)
    : bullet(new CharacterBullet(number.isEmpty() ? QChar() : number.at(0))),
      label(new QLabel(text)) {
    addWidget(bullet, 0, Qt::AlignTop);
    addWidget(label, 1);
    setSpacing(8);
    clearContentsMargins(this);
    setLabelColor(label, Qt::white);
}

NumberedLabel::~NumberedLabel() = default;

}  // namespace Scan
