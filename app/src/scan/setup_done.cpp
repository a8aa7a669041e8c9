/*
 * Stacks the user row, a text and a picture on one page. The constructor does not look at the
 * sign-in state, so refresh has to be called before the page is shown and after the account
 * changes.
 */
#include "scan/setup_done.h"

#include "core/preferences.h"
#include "scan/context.h"
#include "widgets/user_widget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Scan {

class SetupDone::Private {
public:
    explicit Private(Context& context)
        : context(context),
          userWidget(
              new Gallerion::UserWidget(*context.networkAccessManager(), *context.preferences())) {}

    Context& context;
    QVBoxLayout* layout = new QVBoxLayout;
    Gallerion::UserWidget* userWidget;
    // Private is no QObject, so tr is borrowed from SetupDone, which also sets the translation
    // context.
    QLabel* text = new QLabel(SetupDone::tr(
        "Almost ready! Here are some guidelines to help you pick out an object to scan."));
    QLabel* picture = new QLabel;
};

SetupDone::SetupDone(Context& context) : d(std::make_unique<Private>(context)) {
    const QPixmap guidelines(QStringLiteral(":/velmarine/what_to_scan.png"));
    d->picture->setPixmap(guidelines);
    // Equal minimum and maximum pin the label to the picture's size, so the layout can neither
    // stretch nor crop it.
    d->picture->setMinimumSize(guidelines.size());
    d->picture->setMaximumSize(guidelines.size());
    d->layout->addWidget(d->userWidget);
    d->layout->addWidget(d->text);
    d->layout->addWidget(d->picture);
    d->layout->setContentsMargins(0, 0, 0, 0);
    setLayout(d->layout);
}

SetupDone::~SetupDone() = default;

void SetupDone::refresh() {
    if (d->context.preferences()->gallerionAccessToken().isValid()) {
        d->userWidget->refresh();
        d->userWidget->show();
    } else {
        d->userWidget->hide();
    }
}

}  // namespace Scan
