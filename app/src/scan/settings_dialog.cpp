/*
 * Lays out the settings in two columns and moves their values between the widgets and their
 * stores. Opening fills the share box and picks the account page; save writes everything back and
 * accepts the dialog. Signing in and out bypass save and change the preferences directly, after
 * which refreshAccount switches the page to match the stored token.
 */
#include "scan/settings_dialog.h"

#include "core/preferences.h"
#include "scan/collection_check_box.h"
#include "scan/context.h"
#include "scan/eeprom_name_line_edit.h"
#include "scan/gallerion_setup_dialog.h"
#include "scan/gallerion_sync_scan_check_box.h"
#include "scan/settings.h"
#include "scan/theme.h"
#include "widgets/link_button.h"
#include "widgets/user_widget.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Scan {

// Being a QObject, it is the receiver of the connections, which are therefore cut when it is
// destroyed, before the dialog deletes its child widgets.
class SettingsDialog::Private : public QObject {
public:
    Private(Context& context, SettingsDialog* dialog)
        : context(context),
          dialog(dialog),
          nameEdit(new EepromNameLineEdit(context)),
          collectionBox(new CollectionCheckBox(context.settings())),
          userWidget(
              new Gallerion::UserWidget(*context.networkAccessManager(), *context.preferences())),
          syncBox(new GallerionSyncScanCheckBox(*context.preferences())) {}

    // Called once by the dialog's constructor, when the widgets exist but are not yet arranged or
    // connected.
    void build() {
        // The href is only a marker: the label does not open links itself but emits linkActivated,
        // which leads to signIn.
        signInLabel->setText(QStringLiteral("<a style=\"%1\" href=\"signin\">%2</a> %3")
                                 .arg(linkStyle(true), tr("Sign In to Gallerion"),
                                      tr("to back up and easily share your scans.")));
        signInLabel->setWordWrap(true);
        makeFlatButton(saveButton);
        separator->setFrameStyle(QFrame::VLine | QFrame::Plain);
        separator->setObjectName(QStringLiteral("vsep"));
        logo->setPixmap(QPixmap(QStringLiteral(":/gallerion_logo.png")));

        auto* userRow = new QHBoxLayout;
        userRow->setContentsMargins(0, 0, 0, 0);
        userRow->addWidget(userWidget);
        userRow->addWidget(signOutLink);
        signedInPage->setLayout(userRow);
        // The order of these two calls fixes the indices that refreshAccount uses: 0 for the
        // signed-in user, 1 for the sign-in link.
        accountPages->addWidget(signedInPage);
        accountPages->addWidget(signInLabel);

        leftColumn->addWidget(nameLabel);
        leftColumn->addWidget(nameEdit);
        leftColumn->addWidget(collectionBox);
        leftColumn->addStretch();
        leftColumn->setSpacing(8);
        rightColumn->addWidget(logo);
        rightColumn->addWidget(accountPages);
        rightColumn->addWidget(syncBox);
        rightColumn->addWidget(shareBox);
        rightColumn->setSpacing(8);
        row->addLayout(leftColumn);
        row->addWidget(separator);
        row->addLayout(rightColumn);
        row->setSpacing(24);
        mainLayout->addLayout(row);
        mainLayout->addWidget(saveButton, 0, Qt::AlignRight);
        mainLayout->setSpacing(12);
        dialog->setContents(*mainLayout);

        connect(saveButton, &QPushButton::clicked, this, &Private::save);
        connect(signOutLink, &QPushButton::clicked, this, &Private::signOut);
        connect(signInLabel, &QLabel::linkActivated, this, &Private::signIn);

        // A plain check box knows nothing of the settings, so it is filled here and written back
        // in save.
        shareBox->setChecked(context.settings().autoShowShareDialog.value());
        refreshAccount();
    }

    // The token in the preferences alone decides the page, so this must run after each change of
    // it. The user row is loaded only when there is a valid token.
    void refreshAccount() {
        if (context.preferences()->gallerionAccessToken().isValid()) {
            userWidget->refresh();
            accountPages->setCurrentIndex(0);
        } else {
            accountPages->setCurrentIndex(1);
        }
    }

    // Accepts last, so whoever reacts to the accepted signal finds the new values stored.
    void save() {
        nameEdit->saveToEeprom();
        syncBox->save();
        context.settings().autoShowShareDialog.setValue(shareBox->isChecked());
        collectionBox->save();
        dialog->accept();
    }

    void signOut() {
        // A default-constructed token stands for nobody being signed in, so refreshAccount then
        // shows the sign-in link.
        context.preferences()->setGallerionAccessToken(Gallerion::AccessToken());
        refreshAccount();
    }

    void signIn() {
        GallerionSetupDialog setup(*context.networkAccessManager(), *context.preferences(), dialog);
        // Blocks until the setup dialog closes. Its result is not looked at, since the stored
        // token tells whether sign-in worked.
        setup.exec();
        // Reads the sync preference again, so that a later save does not write back the state
        // shown before the setup. A change to the box that was not saved yet is lost.
        syncBox->load();
        refreshAccount();
    }

    Context& context;
    // Not owned: the dialog owns this object and so outlives it.
    SettingsDialog* const dialog;
    QVBoxLayout* mainLayout = new QVBoxLayout;
    QHBoxLayout* row = new QHBoxLayout;
    QVBoxLayout* leftColumn = new QVBoxLayout;
    QLabel* nameLabel = new QLabel(tr("Velmarine Name"));
    EepromNameLineEdit* nameEdit;
    CollectionCheckBox* collectionBox;
    QFrame* separator = new QFrame;
    QVBoxLayout* rightColumn = new QVBoxLayout;
    QLabel* logo = new QLabel;
    QStackedWidget* accountPages = new QStackedWidget;
    QWidget* signedInPage = new QWidget;
    Gallerion::UserWidget* userWidget;
    LinkButton* signOutLink = new LinkButton(tr("Sign Out"), QUrl());
    QLabel* signInLabel = new QLabel;
    GallerionSyncScanCheckBox* syncBox;
    // Shows the setting as it is, while the share dialog's check box shows the same setting
    // inverted.
    QCheckBox* shareBox =
        new QCheckBox(tr("Always offer to share my scans publicly\non Gallerion."));
    QPushButton* saveButton = new QPushButton(tr("SAVE"));
};

SettingsDialog::SettingsDialog(Context& context, QWidget* parent)
    : StyledDialog(tr("Velmarine Settings"), parent), d(std::make_unique<Private>(context, this)) {
    d->build();
}

SettingsDialog::~SettingsDialog() = default;

}  // namespace Scan
