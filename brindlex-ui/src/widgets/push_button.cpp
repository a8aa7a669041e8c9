/*
 * Push button with an optional tight mode, in which the preferred width follows the text instead
 * of the style. setTight calls updateGeometry so that layouts ask for the size hint again.
 */
#include "brindlex-ui/widgets/push_button.h"

#include <QFontMetrics>

class PushButton::Private {
public:
    bool tight = false;
};

PushButton::PushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), d(new Private) {}

PushButton::PushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), d(new Private) {}

PushButton::PushButton(QWidget* parent) : QPushButton(parent), d(new Private) {}

PushButton::~PushButton() = default;

void PushButton::setTight(bool tight) {
    d->tight = tight;
    updateGeometry();
}

bool PushButton::isTight() const { return d->tight; }

QSize PushButton::sizeHint() const {
    const QSize base = QPushButton::sizeHint();
    if (!d->tight) return base;
    // TextShowMnemonic leaves the ampersand of a shortcut out of the measured width. Text 50
    // pixels wide gives a hint of 74; the height stays that of the style.
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    return QSize(textWidth + 24, base.height());
}
