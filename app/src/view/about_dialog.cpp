/*
 * Builds the about box once, in the constructor; nothing in it changes afterwards. The dialog is
 * the parent of its layout, labels and button, and so deletes them.
 */
#include "view/about_dialog.h"

#include "core/version_text.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using suite::versionToString;

AboutDialog::AboutDialog(QPixmap icon, const Vantrell::Version& version, QWidget* parent)
    : QDialog(parent) {
    auto layout = new QGridLayout(this);
    auto iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon);
    auto text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    // The version replaces %1 only after the translation, so the text looked up stays the same for
    // every version and a translator can move the placeholder.
    text->setText(
        QCoreApplication::translate("AboutDialog",
                                    "<html><body>"
                                    "<p>Loomstead is made by the Vantrell software team.</p>"
                                    "<p>Version %1</p>"
                                    "<p>Copyright &copy; Vantrell. All rights reserved.</p>"
                                    "<p>Vantrell, Loomstead, Corvela and Quintor are trademarks of "
                                    "Vantrell.</p>"
                                    "</body></html>")
            .arg(QString::fromStdString(versionToString(version))));
    auto close = new QPushButton(QCoreApplication::translate("AboutDialog", "&Close"), this);
    // Enter presses this button.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(iconLabel, 0, 0);
    layout->addWidget(text, 0, 1);
    // Spans both columns, which puts the button at the right edge of the whole dialog.
    layout->addWidget(close, 1, 0, 1, 2, Qt::AlignRight);
    // Extra width goes to the text, not to the icon.
    layout->setColumnStretch(1, 100);
}
