/*
 * Turns between a page with the popouts and an empty page, so that opening and closing a popout
 * leaves the holder itself visible in its layout. The first paint turns to the empty page once;
 * after that the page changes through show() and hide().
 */
#include "widgets/popout_holder.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {
constexpr int kPopoutPage = 0;
constexpr int kEmptyPage = 1;
}  // namespace

class PopoutHolder::Private {
public:
    QStackedWidget* pages = nullptr;
    bool firstPaint = true;
};

PopoutHolder::PopoutHolder(QWidget* parent)
    : QStackedWidget(parent), d(std::make_unique<Private>()) {
    d->pages = new QStackedWidget(this);
    auto* popoutFrame = new QFrame(this);
    auto* frameLayout = new QVBoxLayout(popoutFrame);
    frameLayout->setContentsMargins(10, 0, 10, 16);
    frameLayout->addWidget(d->pages);
    insertWidget(kPopoutPage, popoutFrame);
    insertWidget(kEmptyPage, new QFrame(this));
    setCurrentIndex(kPopoutPage);
}

PopoutHolder::~PopoutHolder() = default;

QStackedWidget* PopoutHolder::pages() const { return d->pages; }

bool PopoutHolder::isPopoutShown() const { return currentIndex() == kPopoutPage; }

void PopoutHolder::hide() {
    // Taking the focus first makes a field that is being typed in finish its edit while its page
    // is still showing.
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(kEmptyPage);
}

// QWidget's slot of this name is not virtual, so a call through a QWidget pointer would show the
// widget itself and turn no page.
void PopoutHolder::show() { setCurrentIndex(kPopoutPage); }

void PopoutHolder::paintEvent(QPaintEvent* event) {
    QStackedWidget::paintEvent(event);
    if (d->firstPaint) {
        // Cleared so that this happens once; otherwise the next paint after show() would close the
        // popout again.
        d->firstPaint = false;
        setFocus(Qt::OtherFocusReason);
        setCurrentIndex(kEmptyPage);
    }
}
