/*
 * Shows a picture with a transparent-looking layer for the close button stacked over it. Both the
 * button and the Escape action end in hide(), so the card lives on and can be shown again. The
 * mouse handlers all pass their event to the same helper, together with the card.
 */
#include "widgets/cheat_sheet.h"

#include "widgets/layered_button.h"
#include "widgets/translucent_widget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QWheelEvent>

using suite::acceptWhileVisible;

CheatSheet::CheatSheet(QWidget* parent) : QWidget(parent) {
    auto* layout = new QStackedLayout;
    auto* picture = new QLabel;
    auto* overlay = new QWidget;
    auto* overlayLayout = new QHBoxLayout;
    auto* closeButton = new LayeredButton(tr("Close"), QString(), QStringLiteral(":/ui/close"),
                                          QString(), false, nullptr);

    picture->setPixmap(QPixmap(QStringLiteral(":/cheat_sheet.png")));

    setAttribute(Qt::WA_NoSystemBackground);
    setLayout(layout);
    setWindowOpacity(0.999);

    overlayLayout->addWidget(closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    overlayLayout->setContentsMargins(9, 9, 9, 9);
    overlay->setLayout(overlayLayout);

    // The layouts take over the widgets created without a parent above.
    layout->addWidget(overlay);
    layout->addWidget(picture);
    // By default a stacked layout shows its current page only; here both layers must be visible at
    // once.
    layout->setStackingMode(QStackedLayout::StackAll);
    // The current layer lies on top; with the picture there, the close button would be covered.
    layout->setCurrentIndex(0);

    auto* hideAction = new QAction(tr("Hide"), this);
    hideAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut works only once the action belongs to a widget.
    addAction(hideAction);
    connect(hideAction, &QAction::triggered, this, &QWidget::hide);
    connect(closeButton, &QAbstractButton::clicked, this, &QWidget::hide);
}

CheatSheet::~CheatSheet() = default;

void CheatSheet::mousePressEvent(QMouseEvent* event) { acceptWhileVisible(*this, event); }

void CheatSheet::mouseMoveEvent(QMouseEvent* event) { acceptWhileVisible(*this, event); }

void CheatSheet::wheelEvent(QWheelEvent* event) { acceptWhileVisible(*this, event); }
