/*
 * Paints a push button as bare text and opens its target through openUrl() when clicked. Hovering
 * repaints the widget and each paint asks underMouse() afresh, so no hover state is stored. The
 * target is tested at the click, so an empty one leaves clicked() to its other receivers.
 */
#include "widgets/link_button.h"

#include "util/desktop.h"

#include <QFontMetrics>
#include <QPainter>

class LinkButton::Private : public QObject {
public:
    QUrl target;
    int alignment = Qt::AlignHCenter | Qt::AlignVCenter;
};

LinkButton::LinkButton(const QString& text, const QUrl& target)
    : QPushButton(text), d(std::make_unique<Private>()) {
    setCursor(Qt::PointingHandCursor);
    // Repaints on entering and leaving, for the underline.
    setAttribute(Qt::WA_Hover);
    d->target = target;
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!d->target.isEmpty()) {
            openUrl(d->target);
        }
    });
}

LinkButton::~LinkButton() = default;

void LinkButton::setAlignment(int alignment) {
    d->alignment = alignment;
    update();
}

// The text's bounding box plus 2 pixels each way, with no room for a frame: a text of 60 by 14
// asks for 62 by 16.
QSize LinkButton::sizeHint() const {
    return fontMetrics().boundingRect(text()).size() + QSize(2, 2);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont linkFont = font();
    linkFont.setUnderline(underMouse());
    painter.setFont(linkFont);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), d->alignment | Qt::TextShowMnemonic, text());
}
