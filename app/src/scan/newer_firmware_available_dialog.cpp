/*
 * Builds a dialog that names a firmware package's product and version and asks whether to update
 * now. The texts are read from the package in the constructor, and the package is not kept. The
 * two buttons end the dialog through accept and reject, so the caller learns the choice from the
 * result.
 */
#include "scan/newer_firmware_available_dialog.h"

#include "scan/theme.h"

#include <firmware/firmware_package.h>
#include <widgets/link_button.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Scan {

NewerFirmwareAvailableDialog::NewerFirmwareAvailableDialog(const FirmwarePackage& package,
                                                           QWidget* parent)
    : StyledDialog(QStringLiteral("New Firmware Available"), parent) {
    auto* contents = new QVBoxLayout;
    contents->setSpacing(12);
    // The catalogue's texts are shown as they are, never as markup.
    auto* label = new QLabel(
        QStringLiteral("<p>Vantrell %1 version %2 is now available.</p><p>We recommend that you "
                       "update your firmware now.</p>")
            .arg(QString::fromStdString(package.manifest().product).toHtmlEscaped(),
                 QString::fromStdString(package.versionString()).toHtmlEscaped()));
    // With rich text forced, the paragraph tags work while an escaped "<" in a product name still
    // appears as a plain character.
    label->setTextFormat(Qt::RichText);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* later = new LinkButton(QStringLiteral("Update Later"), QUrl());
    auto* now = new QPushButton(QStringLiteral("Update Now"));
    makeFlatButton(now);
    // Enter chooses the update unless another button has the focus.
    now->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(later);
    buttons->addWidget(now);
    contents->addWidget(label);
    contents->addLayout(buttons);
    setContents(*contents);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(now, &QPushButton::clicked, this, &QDialog::accept);
}

NewerFirmwareAvailableDialog::~NewerFirmwareAvailableDialog() = default;

}  // namespace Scan
