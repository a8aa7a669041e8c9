/*
 * Draws a text directly, without a layout or child widgets. The style number is turned into an
 * inset, a font and two flags once, on construction, and sizing and painting read only those. Each
 * new text goes through updateSize(), which adapts the size limits and schedules the repaint.
 */
#include "widgets/label.h"

#include "util/fonts.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

class Label::Private {
public:
    explicit Private(int style, const QString& text)
        : text(text),
          inset(style == 0 ? 8 : 0),
          font(style == 0 ? defaultSmallFont() : defaultFont()),
          boxed(style == 0),
          shadowed(style == 1) {}

    QString text;
    // The painting uses the red, green and blue parts and sets the opacity itself.
    QColor backgroundColor{0, 0, 0, 160};
    int inset;
    QFont font;
    bool boxed;
    bool shadowed;
};

Label::Label(int style, const QString& text, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(style, text)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (d->shadowed) {
        // The shadow effect is applied to whatever paintEvent() draws, so the painting needs no
        // code for it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(1, 1);
        shadow->setColor(QColor(0, 0, 0, 255));
        shadow->setBlurRadius(5);
        setGraphicsEffect(shadow);
    }
    updateSize();
}

Label::~Label() = default;

QString Label::text() const { return d->text; }

void Label::setText(const QString& text) {
    d->text = text;
    updateSize();
}

// Only the text goes; the label keeps its room in a layout.
void Label::clear() { setText(QString()); }

void Label::updateSize() {
    const qreal margin = 2 * d->inset + (d->shadowed ? 3 : 0);
    const QRectF bounds = QFontMetricsF(d->font, this).boundingRect(d->text);
    // Rounded to whole pixels: a boxed text of 50.4 by 12 gets 16 more each way, 66.4 by 28, and
    // so 66 by 28.
    const QSize size = QSizeF(bounds.width() + margin, bounds.height() + margin).toSize();
    // The limits are only ever raised, the maximum first so that it isn't below the new minimum.
    // The class has no size hint, so the minimum is what tells a layout how much room the text
    // needs.
    setMaximumSize(maximumSize().expandedTo(size));
    setMinimumSize(minimumSize().expandedTo(size));
    update();
}

void Label::paintEvent(QPaintEvent*) {
    // Without this, an empty boxed label would still show its box.
    if (d->text.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (d->boxed) {
        painter.setPen(Qt::NoPen);
        QColor fill = d->backgroundColor;
        fill.setAlpha(160);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.drawRoundedRect(rect(), 4, 4, Qt::AbsoluteSize);
    }
    painter.setFont(d->font);
    painter.setPen(QColor(255, 255, 255, 255));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter, d->text);
}
