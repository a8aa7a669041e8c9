/*
 * Creates the three help pages and their buttons at once in a single layout and moves through them
 * by hiding all and showing one. Pages and buttons are matched by index, and showPage keeps them,
 * the checkbox and the chain's active step together. The buttons lead forward, and the last one
 * accepts the dialog.
 */
#include "scan/anvora_help_dialog.h"

#include "scan/anvora_tips.h"
#include "scan/context.h"
#include "scan/how_to_anvora.h"
#include "scan/settings.h"
#include "scan/theme.h"
#include "scan/what_is_anvora.h"
#include "widgets/chain_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace Scan {

class AnvoraHelpDialog::Private {
public:
    bool offerCheckBox = false;
    ChainWidget* chain = nullptr;
    // Entry i of buttons belongs to entry i of pages; showPage indexes both with the same number.
    std::array<QWidget*, 3> pages{};
    std::array<QPushButton*, 3> buttons{};
    QCheckBox* dontShow = nullptr;
};

AnvoraHelpDialog::AnvoraHelpDialog(Context& context, QWidget* parent, bool offerCheckBox)
    : StyledDialog(tr("Welcome to Vantrell® Anvora™ Technology"), parent),
      d(std::make_unique<Private>()) {
    d->offerCheckBox = offerCheckBox;
    d->chain = new ChainWidget({tr("What is Anvora?"), tr("How to Anvora"), tr("Anvora Tips")});
    d->pages = {new WhatIsAnvora, new HowToAnvora, new AnvoraTips};
    d->buttons = {new QPushButton(tr("NEXT")), new QPushButton(tr("NEXT")),
                  new QPushButton(tr("DONE"))};
    d->dontShow = new QCheckBox(tr("&Don't show me this again"));

    auto* layout = new QVBoxLayout;
    layout->setSpacing(24);
    layout->addWidget(d->chain);
    for (QWidget* page : d->pages) layout->addWidget(page);
    // As wide as the widest page on every page.
    for (QWidget* page : d->pages) layout->addStrut(page->sizeHint().width());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(d->dontShow);
    bottom->addStretch();
    for (QPushButton* button : d->buttons) {
        makeFlatButton(button);
        bottom->addWidget(button);
    }
    layout->addLayout(bottom);
    setContents(*layout);

    connect(d->buttons[0], &QPushButton::clicked, this, [this] { showPage(1); });
    connect(d->buttons[1], &QPushButton::clicked, this, [this] { showPage(2); });
    connect(d->buttons[2], &QPushButton::clicked, this, &QDialog::accept);
    Settings& settings = context.settings();
    // Stored on each toggle, not on "DONE", so the choice holds however the dialog is closed.
    connect(d->dontShow, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.dontShowAnvoraMsg.setValue(on); });
    // Comes after the layout has been handed over, because show() on a widget without a parent
    // would open it as a window of its own.
    showPage(0);
}

AnvoraHelpDialog::~AnvoraHelpDialog() = default;

void AnvoraHelpDialog::showPage(int page) {
    // Both arrays have three entries, so any other number would index past them; it is ignored and
    // the present page stays.
    if (page < 0 || page > 2) return;
    for (QWidget* each : d->pages) each->hide();
    for (QPushButton* button : d->buttons) button->hide();
    d->dontShow->hide();
    d->pages[page]->show();
    d->buttons[page]->show();
    // The box needs both conditions: opened with offerCheckBox false, the dialog does not show it
    // even on the last page.
    if (page == 2 && d->offerCheckBox) d->dontShow->show();
    d->chain->setActiveStep(page);
    // Pages can differ in height, so the dialog is fitted again to the one now visible.
    adjustSize();
}

}  // namespace Scan
