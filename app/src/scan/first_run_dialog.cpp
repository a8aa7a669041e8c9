/*
 * Shows a fixed welcome text with a link and a single OK button. Private creates the widgets and
 * layouts as its members are initialized, and the dialog's constructor then fills, arranges and
 * connects them. Clicking OK accepts the dialog.
 */
#include "scan/first_run_dialog.h"

#include "scan/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Scan {

QString loomsteadDownloadPage() { return QStringLiteral("https://www.vantrell.com/loomstead"); }

class FirstRunDialog::Private {
public:
    explicit Private(Context& context) : context(context) {}

    Context& context;
    QVBoxLayout* layout = new QVBoxLayout;
    QLabel* message = new QLabel;
    QHBoxLayout* buttonRow = new QHBoxLayout;
    // The text is translated through the dialog's tr, because Private is a plain class without
    // one.
    QPushButton* okButton = new QPushButton(FirstRunDialog::tr("OK"));
};

FirstRunDialog::FirstRunDialog(Context& context, QWidget* parent)
    : StyledDialog(tr("Welcome to Loomstead\u00ae for Velmarine 2.4"), parent),
      d(std::make_unique<Private>(context)) {
    // Both markers are filled by one call of arg, in a single pass, so a percent sign within the
    // style or the address could not be mistaken for a marker. The surrounding text is
    // translatable, and a translation has to keep %1 and %2.
    d->message->setText(
        tr("<p>This update includes two new game-changing features that take your "
           "Vantrell\u00ae Velmarine\u2122 Desktop 3D Scanner experience to a whole new "
           "level!</p><p><strong>1.) Vantrell\u00ae Anvora\u2122 Technology</strong></p><p>Scan "
           "objects from multiple angles to create the best possible 3D model.  Anvora improves "
           "scan coverage by allowing you to 'merge' two or more scans of an object, each taken "
           "with the object in a different position! </p><p><strong>2.)  Lighting "
           "Acclimation</strong></p><p>Lighting Acclimation lessens the impact of strong "
           "overhead light that could create halos in your scan. It is activated when you start "
           "your scan, and results in higher quality 3D models.</p><p>To learn more about "
           "Loomstead\u00ae for Velmarine 2.4, <a style=\"%1\" href=\"%2\">click "
           "here</a>.</p>")
            .arg(linkStyle(true), loomsteadDownloadPage()));
    d->message->setWordWrap(true);
    // The label then opens a clicked link itself; otherwise it would only emit linkActivated,
    // which nothing here is connected to.
    d->message->setOpenExternalLinks(true);

    makeFlatButton(d->okButton);
    // The stretch before the button pushes it to the right end of the row.
    d->buttonRow->addStretch();
    d->buttonRow->addWidget(d->okButton);
    d->layout->addWidget(d->message);
    d->layout->addLayout(d->buttonRow);
    d->layout->setSpacing(15);
    setContents(*d->layout);

    connect(d->okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Focus given to the dialog is passed on to the button, and as the default button it also
    // answers the Enter key, so the text can be dismissed without the mouse.
    setFocusProxy(d->okButton);
    d->okButton->setDefault(true);
    d->okButton->setFocus();
}

FirstRunDialog::~FirstRunDialog() = default;

}  // namespace Scan
