/*
 * Builds its buttons from one table whose entries name the texts, the picture and the signal. A
 * click is chained straight to that signal, so the popout moves no camera itself.
 */
#include "widgets/view_popout.h"

#include <brindlex-ui/widgets/push_button.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ViewPopout::ViewPopout(QWidget* parent) : Popout(QStringLiteral("Change View:"), parent) {
    struct ViewButton {
        const char* text;
        const char* toolTip;
        const char* picture;  // null: the button goes to the footer
        void (ViewPopout::*signal)();
    };
    static const ViewButton kButtons[] = {
        {"Top", "Top view", ":/ui/transformbuttons/look_top.png", &ViewPopout::viewFromTop},
        {"Side", "Side view", ":/ui/transformbuttons/look_side.png", &ViewPopout::viewFromSide},
        {"Front", "Front view", ":/ui/transformbuttons/look_front.png", &ViewPopout::viewFromFront},
        {"Reset View", "Reset view", nullptr, &ViewPopout::viewFromHome},
    };

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    contentLayout->addLayout(grid, 1);
    int row = 0;
    for (const ViewButton& entry : kButtons) {
        auto* button = new PushButton(QString::fromLatin1(entry.text));
        button->setToolTip(QString::fromLatin1(entry.toolTip));
        connect(button, &QAbstractButton::clicked, this, entry.signal);
        if (entry.picture) {
            grid->addWidget(pixmapLabel(QString::fromLatin1(entry.picture)), row, 0);
            grid->addWidget(button, row, 1);
            // Only entries with a picture use up a row, so the three fill rows 0 to 2. Row 3,
            // stretched below, stays empty and keeps them at the top; a fourth picture entry would
            // land in it.
            ++row;
        } else {
            buttonLayout->addWidget(button, 0, Qt::AlignRight);
        }
    }
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    // Column 2 is empty; with stretch 2 against 1 it gets about two thirds of the spare width.
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(3, 100);
}

ViewPopout::~ViewPopout() = default;
