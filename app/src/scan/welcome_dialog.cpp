/*
 * Runs a three-page wizard inside one dialog. All pages and buttons are created at once, and
 * showPage() decides which are visible. NEXT saves the name and leads to the sign-in page; from
 * there a successful sign-in or the skip link leads to the last page, while a failed sign-in stays
 * where it is. The dialog is disabled while a sign-in is running.
 */
#include "scan/welcome_dialog.h"

#include "scan/context.h"
#include "scan/gallerion_setup_widget.h"
#include "scan/hardware_and_collection_setup.h"
#include "scan/program_texts.h"
#include "scan/setup_done.h"
#include "scan/theme.h"
#include "widgets/chain_widget.h"
#include "widgets/link_button.h"

#include <brindlex-ui/core/messages.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace Scan {

class WelcomeDialog::Private : public QObject {
public:
    Private(Context& context, WelcomeDialog* dialog)
        : context(context),
          dialog(dialog),
          steps(new ChainWidget(
              {tr("Set Preferences"), tr("Connect to Gallerion"), tr("Start Scanning!")})),
          hardwarePage(new HardwareAndCollectionSetup(context)),
          signInPage(
              new GallerionSetupWidget(*context.networkAccessManager(), *context.preferences())),
          donePage(new SetupDone(context)) {}

    // Runs once, from the dialog's constructor. The pages and buttons have to be in the layouts
    // before showPage(0) hides all but the first page's and fits the dialog's size.
    void build() {
        for (QPushButton* button : {nextButton, signInButton, doneButton}) makeFlatButton(button);

        buttonRow->addWidget(skipLink);
        buttonRow->addStretch();
        buttonRow->addWidget(nextButton);
        buttonRow->addWidget(signInButton);
        buttonRow->addWidget(doneButton);

        layout->addWidget(steps);
        for (QWidget* page : pages()) layout->addWidget(page);
        // As wide as the widest page on every page.
        for (QWidget* page : pages()) layout->addStrut(page->sizeHint().width());
        layout->addLayout(buttonRow);
        layout->setSpacing(24);
        dialog->setContents(*layout);

        connect(nextButton, &QPushButton::clicked, this, &Private::next);
        connect(signInButton, &QPushButton::clicked, this, &Private::signIn);
        connect(signInPage, &GallerionSetupWidget::signInSucceeded, this, &Private::showDone);
        connect(signInPage, &GallerionSetupWidget::signInFailed, this, &Private::signInFailed);
        connect(doneButton, &QPushButton::clicked, dialog, &QDialog::accept);
        connect(skipLink, &QPushButton::clicked, this, &Private::showDone);

        showPage(0);
    }

    std::array<QWidget*, 3> pages() const { return {hardwarePage, signInPage, donePage}; }

    // Hides everything first and then shows what belongs to the page, so it works from whichever
    // page was showing. The numbers match the step order in the chain: 0 preferences, 1 sign-in,
    // and any other value the last page.
    void showPage(int page) {
        steps->setActiveStep(page);
        for (QWidget* widget : pages()) widget->hide();
        for (QWidget* widget :
             {static_cast<QWidget*>(skipLink), static_cast<QWidget*>(nextButton),
              static_cast<QWidget*>(signInButton), static_cast<QWidget*>(doneButton)}) {
            widget->hide();
        }
        switch (page) {
            case 0:
                hardwarePage->show();
                nextButton->show();
                break;
            case 1:
                signInPage->show();
                skipLink->show();
                signInButton->show();
                break;
            default:
                donePage->show();
                doneButton->show();
                break;
        }
        dialog->adjustSize();
    }

    void next() {
        hardwarePage->saveName();
        showPage(1);
    }

    // The answer comes as a signal from the sign-in page. Until then the dialog stays disabled,
    // which blocks a second sign-in or a skip; both signInFailed() and showDone() have to enable
    // it again.
    void signIn() {
        signInPage->signIn();
        dialog->setEnabled(false);
    }

    void signInFailed() {
        // exec() returns when the message is closed, so the dialog takes input again only after
        // that.
        message::GallerionSignInFailed(dialog).exec();
        dialog->setEnabled(true);
    }

    // Reached by a successful sign-in and by the skip link. The last page was built before the
    // earlier ones were filled in, so it is refreshed before it is shown.
    void showDone() {
        donePage->refresh();
        dialog->setEnabled(true);
        showPage(2);
    }

    Context& context;
    WelcomeDialog* const dialog;
    QVBoxLayout* layout = new QVBoxLayout;
    ChainWidget* steps;
    HardwareAndCollectionSetup* hardwarePage;
    GallerionSetupWidget* signInPage;
    SetupDone* donePage;
    QHBoxLayout* buttonRow = new QHBoxLayout;
    LinkButton* skipLink = new LinkButton(tr("Skip this step"), QUrl());
    QPushButton* nextButton = new QPushButton(tr("NEXT"));
    QPushButton* signInButton = new QPushButton(tr("SIGN IN"));
    QPushButton* doneButton = new QPushButton(tr("DONE"));
};

WelcomeDialog::WelcomeDialog(Context& context, QWidget* parent)
    : StyledDialog(tr("Welcome to %1").arg(applicationName()), parent),
      d(std::make_unique<Private>(context, this)) {
    d->build();
}

WelcomeDialog::~WelcomeDialog() = default;

}  // namespace Scan
