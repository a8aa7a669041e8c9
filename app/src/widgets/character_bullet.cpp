/*
 * Paints a character on a filled square that is sized from the font. The widget itself adds little
 * to the two static functions, which ChainWidget also calls to draw its squares without creating
 * child widgets.
 */
#include "widgets/character_bullet.h"

#include "util/fonts.h"
#include "widgets/scanner_palette.h"

#include <QFontMetrics>
#include <QPainter>

class CharacterBullet::Private {
public:
    explicit Private(QChar character) : character(character) {}

    QChar character;
    bool active = true;
};

CharacterBullet::CharacterBullet(QChar character, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(character)) {
    setFont(defaultFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CharacterBullet::~CharacterBullet() = default;

QSize CharacterBullet::sizeHint() const { return bulletSize(font(), 4); }

void CharacterBullet::drawBullet(QPainter* painter, const QRect& rect, QChar character,
                                 bool active) {
    // Without a pen the square gets no outline, which would reach beyond the rectangle.
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? ScannerPalette::bulletRed() : ScannerPalette::bulletGrey());
    painter->drawRect(rect);
    painter->setPen(Qt::white);
    // Uses the painter's current font, so the rectangle should be sized with bulletSize() for that
    // same font.
    painter->drawText(rect, Qt::AlignCenter, QString(character));
}

QSize CharacterBullet::bulletSize(const QFont& font, int padding) {
    // A line height of 15 with padding 4 gives a side of 15 + 8 = 23.
    const int side = QFontMetrics(font).height() + 2 * padding;
    return QSize(side, side);
}

void CharacterBullet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBullet(&painter, rect(), d->character, d->active);
}
