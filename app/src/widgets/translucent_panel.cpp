/*
 * Stacks a header row, a content widget and a footer in one column. The constructor does all the
 * assembly; afterwards addHeaderWidget only appends to the row built there, and the two accessors
 * hand out the widgets to be filled. A click on the close button is chained straight to the
 * closeClicked signal.
 */
#include "widgets/translucent_panel.h"

#include "widgets/layered_button.h"

#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

// These start without parents; setLayout in the constructor hands them to the panel, whose
// destruction frees them, so nothing is deleted here.
class TranslucentPanel::Private {
public:
    QWidget* contentWidget = new QWidget;
    QWidget* footerWidget = new QWidget;
    QHBoxLayout* headerLayout = new QHBoxLayout;
    QVBoxLayout* mainLayout = new QVBoxLayout;
};

TranslucentPanel::TranslucentPanel(QBoxLayout::Direction headerDirection, QWidget* parent)
    : TranslucentWidget(parent), d(std::make_unique<Private>()) {
    const bool horizontal =
        headerDirection == QBoxLayout::LeftToRight || headerDirection == QBoxLayout::RightToLeft;
    // An invalid direction does not stop construction: the header row still takes it and so stacks
    // its widgets vertically.
    if (!horizontal) {
        BRINDLEX_LOG_ERROR << "Invalid header direction " << static_cast<int>(headerDirection)
                           << std::endl;
    }
    d->headerLayout->setDirection(headerDirection);

    auto* closeButton = new LayeredButton(tr("Close"), QString(), QStringLiteral(":/ui/close"),
                                          QString(), false, nullptr);
    connect(closeButton, &QAbstractButton::clicked, this, &TranslucentPanel::closeClicked);
    if (headerDirection == QBoxLayout::LeftToRight) {
        d->headerLayout->addWidget(closeButton, 0, Qt::AlignLeft);
    } else if (headerDirection == QBoxLayout::RightToLeft) {
        d->headerLayout->addWidget(closeButton, 0, Qt::AlignRight);
    } else {
        // Placed nowhere: the panel keeps it out of sight and deletes it.
        closeButton->setParent(this);
        closeButton->hide();
    }

    d->mainLayout->setSpacing(0);
    d->mainLayout->setContentsMargins(12, 12, 12, 12);
    d->mainLayout->addLayout(d->headerLayout);
    d->mainLayout->addSpacing(12);
    // Stretch 1 against 0: the content takes the spare height while the footer keeps to its
    // preferred one.
    d->mainLayout->addWidget(d->contentWidget, 1);
    d->mainLayout->addWidget(d->footerWidget, 0);
    setLayout(d->mainLayout);

    setWindowOpacity(0.999);
    setAttribute(Qt::WA_NoSystemBackground);
}

TranslucentPanel::~TranslucentPanel() = default;

void TranslucentPanel::addHeaderWidget(QWidget* widget, int stretch, Qt::Alignment alignment) {
    d->headerLayout->addWidget(widget, stretch, alignment);
}

QWidget* TranslucentPanel::contentWidget() const { return d->contentWidget; }

QWidget* TranslucentPanel::footerWidget() const { return d->footerWidget; }
