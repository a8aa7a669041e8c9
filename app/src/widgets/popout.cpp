/*
 * Builds a panel whose content is a stack of two pages, a message and the controls, and switches
 * between them. The stack sits in the content widget and the button row in the footer widget, so
 * disabling the content leaves the footer's buttons usable. Subclasses fill the two layouts after
 * this constructor has installed them, and call enable() or disable() as their state changes.
 */
#include "widgets/popout.h"

#include "util/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

Popout::Popout(const QString& title, QWidget* parent)
    : TranslucentPanel(QBoxLayout::RightToLeft, parent),
      stack(new QStackedWidget),
      contentLayout(new QVBoxLayout),
      buttonLayout(new QHBoxLayout),
      messageLabel(new QLabel) {
    auto* titleLabel = new QLabel(title);
    titleLabel->setFont(defaultTitleFont());
    addHeaderWidget(titleLabel, 0, Qt::Alignment());

    contentLayout->setContentsMargins(9, 9, 18, 9);
    contentLayout->setSpacing(9);
    buttonLayout->setContentsMargins(0, 9, 18, 0);

    messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageLabel->setMargin(18);

    auto* controlsPage = new QWidget;
    controlsPage->setLayout(contentLayout);
    // The pages go in at messageIndex and controlsIndex, the same constants by which enable() and
    // disable() choose a page.
    stack->insertWidget(messageIndex, messageLabel);
    stack->insertWidget(controlsIndex, controlsPage);
    stack->setCurrentIndex(controlsIndex);

    auto* contentColumn = new QVBoxLayout;
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(stack);
    contentWidget()->setLayout(contentColumn);
    footerWidget()->setLayout(buttonLayout);
}

Popout::~Popout() = default;

void Popout::enable() {
    stack->setCurrentIndex(controlsIndex);
    contentWidget()->setEnabled(true);
}

void Popout::disable(QString message) {
    stack->setCurrentIndex(messageIndex);
    messageLabel->setText(message);
    contentWidget()->setEnabled(false);
}

void Popout::setEnabledness(bool enabled, QString message) {
    if (enabled) {
        enable();
    } else {
        disable(message);
    }
}

// Reads the file with QPixmap directly, since loadPixmap() would throw for a missing one.
QLabel* pixmapLabel(const QString& path) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap(path));
    return label;
}
