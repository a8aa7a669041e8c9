/*
 * Lays out the crop warning as text, two pictures and a row of buttons, and reports the choice
 * through the dialog's result. The checkbox works apart from that result: it writes its setting
 * the moment it is toggled, so the choice is kept even when the user then cancels.
 */
#include "scan/anvora_crop_dialog.h"

#include "scan/context.h"
#include "scan/settings.h"
#include "scan/theme.h"
#include "widgets/link_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

namespace {

// The label has no parent yet, so the caller must put it into a layout. The path is read as
// Latin-1.
QLabel* picture(const char* path) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap(QString::fromLatin1(path)));
    return label;
}

}  // namespace

AnvoraCropDialog::AnvoraCropDialog(Context& context, QWidget* parent)
    : StyledDialog(tr("Cropped Anvora"), parent) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(25);
    auto* text = new QLabel(
        tr("You've cropped your scan area. Make sure you only cropped unwanted data, not the "
           "object itself. Scans added with Anvora will <b>only</b> scan within the cropped "
           "area."));
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(40);
    pictures->addSpacing(60);
    pictures->addWidget(picture(":/velmarine/anvora/8.jpg"));
    pictures->addWidget(picture(":/velmarine/anvora/9.jpg"));
    pictures->addSpacing(60);
    layout->addLayout(pictures);

    auto* bottom = new QHBoxLayout;
    auto* dontWarn = new QCheckBox(tr("Don't warn me again"));
    auto* cancel = new LinkButton(tr("Cancel"), QUrl());
    auto* proceed = new QPushButton(tr("CONTINUE"));
    makeFlatButton(proceed);
    // Makes Enter continue; the setFocus call below also puts the keyboard focus here instead of
    // on the checkbox, which comes first in the row.
    proceed->setDefault(true);
    bottom->addWidget(dontWarn);
    bottom->addStretch();
    bottom->addWidget(cancel);
    bottom->addWidget(proceed);
    layout->addLayout(bottom);
    setContents(*layout);
    proceed->setFocus();

    Settings& settings = context.settings();
    // The lambda refers to the context's settings object itself, not to the local name, so it
    // stays valid after the constructor returns as long as those settings outlive the dialog.
    connect(dontWarn, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.dontShowAnvoraCropWarning.setValue(on); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
}

AnvoraCropDialog::~AnvoraCropDialog() = default;

}  // namespace Scan
