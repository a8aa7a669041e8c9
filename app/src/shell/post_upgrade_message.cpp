/*
 * Decides at start-up whether the user sees the release notes, and runs the dialog that holds
 * them. The decision rests on two inputs: the caller's flag, which separates a first start from
 * later ones, and the version kept in the preferences, compared with the running one. The dialog
 * blocks until it is closed, and only then is the version recorded, so a process that ends while
 * it is open shows it again next time.
 */
#include "shell/post_upgrade_message.h"

#include "shell/application.h"
#include "core/build_identity.h"
#include "core/preferences.h"
#include "core/version_text.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

using suite::versionToString;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("WhatsNew", text); }

}  // namespace

void showPostUpgradeMessage(Application& app, bool firstRunMessageShown) {
    Preferences* preferences = app.preferences();
    if (!firstRunMessageShown) {
        preferences->markPostUpgradeMessageShown();
        return;
    }
    const Vantrell::Version stored = preferences->postUpgradeMessageVersion();
    const Vantrell::Version& running = app.version();
    // Later parts of the version are ignored. With 2.3 stored and 2.4 running the dialog appears;
    // with 2.4 stored, running 2.4.1 shows nothing, and neither does a stored 3.0, whose record is
    // then left as it was.
    const bool olderMajor = stored.number(0) < running.number(0);
    const bool olderMinor =
        stored.number(0) == running.number(0) && stored.number(1) < running.number(1);
    if (olderMajor || olderMinor) {
        showWhatsNewDialog();
        preferences->markPostUpgradeMessageShown();
    }
}

void showWhatsNewDialog() {
    // Deleted when it has been answered.
    QDialog window(nullptr);
    QDialog* dialog = &window;
    dialog->setWindowTitle(
        tr("New in version %1").arg(QString::fromStdString(versionToString(applicationVersion()))));
    QVBoxLayout* layout = new QVBoxLayout(dialog);
    QLabel* text =
        new QLabel(tr("<html><body>"
                      "<p>Welcome to Loomstead 2.4! Here's what's new:</p>"
                      "<ul>"
                      "<li>A more stable pattern for the Guardrim protective extrusion</li>"
                      "<li>Overlapping models will be combined automatically before printing</li>"
                      "<li>A number of small bug fixes</li>"
                      "</ul>"
                      "<p>For full release notes, visit our "
                      "<a href=\"https://www.vantrell.example/blog/loomstead-2-4\">blog</a>.</p>"
                      "</body></html>"),
                   dialog);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // The label opens the clicked link itself, so no linkActivated handler is needed.
    text->setOpenExternalLinks(true);
    layout->addWidget(text, 1);
    QPushButton* ok = new QPushButton(tr("&OK"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->exec();
}
