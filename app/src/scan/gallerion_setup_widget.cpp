/*
 * Builds the sign-in form in two columns and ties it to an authorization flow. signIn() only hands
 * the typed texts to the flow; the outcome comes back through signals, with the token going to the
 * preferences and success or failure being emitted again by the widget. The sync box works
 * independently of signing in. The child widgets are created without a parent and get one when the
 * constructor installs the main layout.
 */
#include "scan/gallerion_setup_widget.h"

#include "core/preferences.h"
#include "gallerion/authorization_flow.h"
#include "gallerion/service_addresses.h"
#include "scan/gallerion_sync_scan_check_box.h"
#include "scan/program_texts.h"
#include "util/fonts.h"
#include "widgets/link_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace Scan {

namespace {

// A page of the sharing service's web site.
QUrl sitePage(const char* path) { return QUrl(Gallerion::siteUrl() + QLatin1String(path)); }

QLabel* smallLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(defaultSmallFont());
    return label;
}

}  // namespace

class GallerionSetupWidget::Private : public QObject {
public:
    Private(GallerionSetupWidget* owner, QNetworkAccessManager& manager, Preferences& preferences)
        : flow(manager), syncBox(new GallerionSyncScanCheckBox(preferences)) {
        logo->setPixmap(QPixmap(QStringLiteral(":/gallerion_logo.png")));
        description->setWordWrap(true);
        // The text holds line-break markup, so the label reads it as rich text. The program's name
        // is escaped so that an ampersand or angle bracket in it is shown and not parsed.
        description->setText(
            tr("Vantrell Gallerion is the place to discover, share, and create 3D printable "
               "designs.<br/><br/>Connect %1 with your Vantrell Gallerion Account to back up all "
               "the amazing things you digitize and make it easy to share them with the world.")
                .arg(applicationName().toHtmlEscaped()));
        signInLabel->setObjectName(QStringLiteral("section"));
        passwordEdit->setEchoMode(QLineEdit::Password);

        signUpRow->addWidget(noAccountLabel);
        signUpRow->addWidget(signUpLink);
        signUpRow->addStretch();

        leftColumn->addWidget(logo);
        leftColumn->addWidget(description);
        leftColumn->addLayout(signUpRow);
        leftColumn->addStretch();
        leftColumn->setSpacing(12);

        rightColumn->addWidget(signInLabel);
        rightColumn->addWidget(userNameLabel);
        rightColumn->addWidget(userNameEdit);
        rightColumn->addWidget(passwordLabel);
        rightColumn->addWidget(passwordEdit);
        rightColumn->addWidget(forgotLink, 0, Qt::AlignRight);
        rightColumn->addWidget(syncBox);
        // The stretch takes the spare height, so the fields stay together at the top when the form
        // grows; the left column does the same.
        rightColumn->addStretch();
        rightColumn->setSpacing(12);

        mainLayout->addLayout(leftColumn, 1);
        mainLayout->addLayout(rightColumn, 1);
        mainLayout->setContentsMargins(0, 0, 0, 0);
        mainLayout->setSpacing(36);

        connect(&flow, &Gallerion::AuthorizationFlow::signedIn, owner,
                &GallerionSetupWidget::signInSucceeded);
        connect(&flow, &Gallerion::AuthorizationFlow::failed, owner,
                &GallerionSetupWidget::signInFailed);
        // The token goes from the flow to the preferences directly; the widget keeps no copy of
        // it.
        connect(&flow, &Gallerion::AuthorizationFlow::tokenAcquired, &preferences,
                &Preferences::setGallerionAccessToken);
        // Connected after the box has loaded its state in its own constructor, so showing the
        // stored value does not write it back.
        connect(syncBox, &QCheckBox::toggled, syncBox, &GallerionSyncScanCheckBox::save);
    }

    Gallerion::AuthorizationFlow flow;
    QHBoxLayout* mainLayout = new QHBoxLayout;
    QVBoxLayout* leftColumn = new QVBoxLayout;
    QVBoxLayout* rightColumn = new QVBoxLayout;
    QHBoxLayout* signUpRow = new QHBoxLayout;
    QLabel* logo = new QLabel;
    QLabel* description = new QLabel;
    QLabel* noAccountLabel = smallLabel(tr("Don't have an account?"));
    LinkButton* signUpLink = new LinkButton(tr("Sign up on Gallerion"), sitePage("/register"));
    QLabel* signInLabel = new QLabel(tr("Sign In"));
    QLabel* userNameLabel = smallLabel(tr("Username"));
    QLineEdit* userNameEdit = new QLineEdit;
    QLabel* passwordLabel = smallLabel(tr("Password"));
    QLineEdit* passwordEdit = new QLineEdit;
    LinkButton* forgotLink = new LinkButton(tr("Forgot your password?"), sitePage("/forgotpass"));
    GallerionSyncScanCheckBox* syncBox;
};

GallerionSetupWidget::GallerionSetupWidget(QNetworkAccessManager& manager, Preferences& preferences)
    : d(std::make_unique<Private>(this, manager, preferences)) {
    // Installing the main layout also makes this widget the parent of the widgets in the nested
    // layouts. It deletes them with itself; Private deletes none of them.
    setLayout(d->mainLayout);
    // setFocus() on the form, as the dialog calls it, puts the cursor into the user name field.
    setFocusProxy(d->userNameEdit);
}

GallerionSetupWidget::~GallerionSetupWidget() = default;

void GallerionSetupWidget::signIn() {
    // The texts go out as typed, without trimming or a check for empty fields.
    d->flow.signIn(d->userNameEdit->text(), d->passwordEdit->text());
}

}  // namespace Scan
