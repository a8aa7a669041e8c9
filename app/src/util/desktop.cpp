/*
 * Hands addresses and files to the desktop's own programs, and shows text files in a window of
 * this program. Failures end in the log; only openUrl also returns them to its caller, and
 * displayTextFile puts them in the dialog as well.
 */
#include "util/desktop.h"

#include "core/install_paths.h"

#include <brindlex/log.h>

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

bool openUrl(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) {
        return true;
    }
    BRINDLEX_LOG_ERROR << "Failed to open url: " << url.toString().toStdString() << std::endl;
    return false;
}

bool openUrl(const QString& text) { return openUrl(QUrl(text, QUrl::TolerantMode)); }

void displayTextFile(const QString& path, QWidget* parent) {
    // On the heap because show() returns at once and the dialog must outlive this call; a given
    // parent deletes it.
    auto dialog = new QDialog(parent);
    dialog->setMinimumSize(386, 486);
    dialog->setWindowTitle(QStringLiteral(" "));
    auto text = new QTextEdit(dialog);
    text->setReadOnly(true);
    QFile file(path);
    // Text mode turns "\r\n" line ends into "\n" while reading.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text->setText(QTextStream(&file).readAll());
    } else {
        text->setText(QObject::tr("Error loading\n%1").arg(path));
        BRINDLEX_LOG_ERROR << "Couldn't open text file for display: " << path.toStdString()
                           << std::endl;
    }
    auto close = new QPushButton(QObject::tr("&Close"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    auto layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(close);
    dialog->show();
}

void showBrindlexLog() {
    // Built from a local path rather than parsed as address text, so a "#" in the folder name
    // stays part of the path instead of starting a fragment.
    const QUrl url =
        QUrl::fromLocalFile(QDir(resourcesDirectory()).filePath(QStringLiteral("brindlexd.log")));
    BRINDLEX_LOG_INFO << "looking for brindlex log in " << url.toString().toStdString()
                      << std::endl;
    if (!QDesktopServices::openUrl(url)) {
        BRINDLEX_LOG_ERROR << "openUrl failed" << std::endl;
    }
}

void setWhiteText(QWidget* widget) { widget->setStyleSheet(QStringLiteral("color: white")); }
