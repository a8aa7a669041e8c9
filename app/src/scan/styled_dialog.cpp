/*
 * Builds a frameless dialog from a title bar and a single layout of contents. The constructor
 * makes the bar and connects its close button to reject; setContents then fills the space below
 * it, once.
 */
#include "scan/styled_dialog.h"

#include "widgets/layered_button.h"

#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Scan {

class StyledDialog::Private {
public:
    // The dialog's layout: the title bar, then the contents.
    QVBoxLayout* layout = new QVBoxLayout;
    QWidget* titleBar = new QWidget;
    QHBoxLayout* titleBarLayout = new QHBoxLayout;
    QLabel* title = new QLabel;
    LayeredButton* closeButton = nullptr;
};

StyledDialog::StyledDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), d(std::make_unique<Private>()) {
    d->closeButton = new LayeredButton(tr("Close window"), QString(), QStringLiteral(":/ui/close"),
                                       QString(), false, nullptr);
    d->titleBar->setObjectName(QStringLiteral("titleBar"));
    d->title->setText(title);
    d->titleBarLayout->addWidget(d->title);
    d->titleBarLayout->addStretch();
    d->titleBarLayout->addWidget(d->closeButton);
    d->titleBar->setLayout(d->titleBarLayout);

    d->layout->addWidget(d->titleBar);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    setLayout(d->layout);
    setWindowTitle(title);
    connect(d->closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
}

StyledDialog::~StyledDialog() = default;

void StyledDialog::setContents(QLayout& layout) {
    // The title bar is the first item, so a count of 1 means no contents yet and 2 means they are
    // set. On the early return the layout stays with the caller.
    if (d->layout->count() != 1) {
        BRINDLEX_LOG_ERROR << "Contents already set" << std::endl;
        return;
    }
    // The stretch of 1 gives the contents the spare height, so the title bar does not grow with
    // the dialog.
    d->layout->addLayout(&layout, 1);
    layout.setContentsMargins(18, 18, 18, 18);
}

}  // namespace Scan
