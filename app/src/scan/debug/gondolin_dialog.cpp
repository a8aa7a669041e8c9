/*
 * Wires three buttons, held in Private, to what they do. Capture moves the side bar to the capture
 * step and then accepts the dialog. Revert asks the service to invalidate the user calibration of
 * the selected scanner and leaves the dialog open. Close only accepts the dialog.
 */
#include "scan/debug/gondolin_dialog.h"

#include "scan/context.h"
#include "scan/side_bar.h"
#include "scan/theme.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/methods/finished_or_failed_methods.h>

#include <brindlex/log.h>

#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace Scan {

class GondolinDialog::Private {
public:
    Private(Context& context, GondolinDialog& dialog)
        : context(context),
          dialog(dialog),
          contents(new QVBoxLayout),
          capture(new QPushButton(QStringLiteral("Capture Utility"))),
          revert(new QPushButton(QStringLiteral("Revert to Factory"))),
          close(new QPushButton(QStringLiteral("Close"))) {
        for (QPushButton* button : {capture, revert, close}) makeFlatButton(button);
        close->setToolTip(QStringLiteral("You are now leaving the city of Gondolin"));
        contents->addWidget(capture);
        contents->addWidget(revert);
        contents->addSpacing(20);
        contents->addWidget(close);
    }

    Context& context;
    GondolinDialog& dialog;
    QVBoxLayout* contents;
    QPushButton* capture;
    QPushButton* revert;
    QPushButton* close;
};

GondolinDialog::GondolinDialog(SideBar& sideBar, Context& context, QWidget* parent)
    : StyledDialog(QStringLiteral("Troubleshooting"), parent),
      d(std::make_unique<Private>(context, *this)) {
    setContents(*d->contents);
    connect(d->close, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->capture, &QPushButton::clicked, &sideBar, &SideBar::moveToCapture);
    connect(d->revert, &QPushButton::clicked, this, &GondolinDialog::revertToFactory);
    // Directly connected slots run in the order of their connections, so the side bar has already
    // moved when this second slot of the same click ends the dialog.
    connect(d->capture, &QPushButton::clicked, this, &QDialog::accept);
}

GondolinDialog::~GondolinDialog() = default;

void GondolinDialog::revertToFactory() {
    // This runs as a slot, and Qt does not support exceptions leaving one. The scanner's name is
    // also looked up inside the block, so a failure there is logged like one of the call itself.
    try {
        brindlex::methods::qt::VelmarineInvalidateUserCalibration invalidate;
        invalidate.invoke(d->context.jsonRpc(), d->context.velmarineSelection().machineName());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

}  // namespace Scan
