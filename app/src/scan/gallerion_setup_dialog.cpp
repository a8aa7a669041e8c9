/*
 * Wraps the sign-in form in a dialog and turns its later outcome into the dialog's result. The
 * button disables the dialog and starts the sign-in; one of the form's two signals enables it
 * again, on success just before accepting. The form passes the token on by itself, so nothing is
 * read back from it here.
 */
#include "scan/gallerion_setup_dialog.h"

#include "scan/gallerion_setup_widget.h"
#include "scan/theme.h"

#include <brindlex-ui/core/messages.h>

#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

class GallerionSetupDialog::Private {
public:
    Private(QNetworkAccessManager& manager, Preferences& preferences)
        : setupWidget(new GallerionSetupWidget(manager, preferences)) {}

    QVBoxLayout* layout = new QVBoxLayout;
    GallerionSetupWidget* setupWidget;
    QPushButton* signInButton = new QPushButton(GallerionSetupDialog::tr("SIGN IN"));
};

GallerionSetupDialog::GallerionSetupDialog(QNetworkAccessManager& manager, Preferences& preferences,
                                           QWidget* parent)
    : StyledDialog(tr("Connect to Gallerion"), parent),
      d(std::make_unique<Private>(manager, preferences)) {
    makeFlatButton(d->signInButton);
    d->layout->addWidget(d->setupWidget);
    d->layout->addWidget(d->signInButton, 0, Qt::AlignRight);
    setContents(*d->layout);
    // The form hands the focus on to its user name field through its focus proxy.
    d->setupWidget->setFocus();
    d->signInButton->setDefault(true);

    connect(d->signInButton, &QPushButton::clicked, this, [this] {
        setEnabled(false);
        d->setupWidget->signIn();
    });
    connect(d->setupWidget, &GallerionSetupWidget::signInSucceeded, this, [this] {
        setEnabled(true);
        accept();
    });
    connect(d->setupWidget, &GallerionSetupWidget::signInFailed, this, [this] {
        // exec() returns only when the message is closed, so the form stays disabled underneath
        // until then.
        message::GallerionSignInFailed(this).exec();
        setEnabled(true);
    });
}

GallerionSetupDialog::~GallerionSetupDialog() = default;

}  // namespace Scan
