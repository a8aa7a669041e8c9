/*
 * Builds a fixed-size dialog for one printer: a header with picture and name, buttons for
 * calibration and homing, and an embedded ExtruderControlWidget. The printer is kept as a key and
 * looked up through the connection whenever it is needed, so no Printer pointer is held between
 * calls. Button clicks end in slots that send a request over the connection, and a standard
 * exception from such a request is logged in the slot instead of escaping into Qt's event
 * handling.
 */
#include "brindlex-ui/direct_controls/direct_controls_dialog.h"

#include "brindlex-ui/control_panel/printer_pixmap.h"
#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/direct_controls/extruder_control_widget.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "direct_controls/enlarge_font.h"
#include "util/ui_log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

class DirectControlsDialog::Private {
public:
    // The labels, buttons and extruder controls are children of the dialog, which deletes them, so
    // plain pointers are enough here. The main layout installs itself on the dialog, while the
    // header layout has no owner until the dialog's constructor adds it to the main one.
    Private(BrindlexQt& connection, const MachineName& machine, DirectControlsDialog* dialog)
        : connection(connection),
          machine(machine),
          mainLayout(new QVBoxLayout(dialog)),
          headerLayout(new QHBoxLayout),
          picture(new QLabel(dialog)),
          name(new QLabel(dialog)),
          calibrate(new QPushButton(tr("Run Calibration Script"), dialog)),
          home(new QPushButton(tr("Home Axes"), dialog)),
          extruder(new ExtruderControlWidget(connection, machine, dialog)),
          close(new QPushButton(tr("&Close"), dialog)) {
        picture->setObjectName(QStringLiteral("pictureLabel"));
        name->setObjectName(QStringLiteral("nameLabel"));
    }

    BrindlexQt& connection;
    MachineName machine;
    QVBoxLayout* mainLayout;
    QHBoxLayout* headerLayout;
    QLabel* picture;
    QLabel* name;
    QPushButton* calibrate;
    QPushButton* home;
    ExtruderControlWidget* extruder;
    QPushButton* close;
};

DirectControlsDialog::DirectControlsDialog(BrindlexQt& connection, const MachineName& machine,
                                           QWidget* parent)
    : QDialog(parent), d(std::make_unique<Private>(connection, machine, this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(tr("Vantrell Direct Controls"));
    connect(d->close, &QPushButton::clicked, this, &DirectControlsDialog::accept);
    connect(d->calibrate, &QPushButton::clicked, this, &DirectControlsDialog::slotCalibrateQuor);
    connect(d->home, &QPushButton::clicked, this, &DirectControlsDialog::slotHome);
    initHeader();
    // Decided once, at construction; slotCalibrateQuor() looks the type up again at each click.
    d->calibrate->setVisible(isQuor(connection, machine));

    d->mainLayout->addLayout(d->headerLayout);
    d->mainLayout->addWidget(d->calibrate);
    d->mainLayout->addWidget(d->home);
    d->mainLayout->addWidget(d->extruder);
    d->mainLayout->addWidget(d->close, 0, Qt::AlignLeft);
    // The layout now keeps the dialog at its size hint, so the user cannot resize it and it
    // follows when the content changes size.
    d->mainLayout->setSizeConstraint(QLayout::SetFixedSize);
}

DirectControlsDialog::~DirectControlsDialog() = default;

ExtruderControlWidget& DirectControlsDialog::extruderControls() const { return *d->extruder; }

void DirectControlsDialog::initHeader() {
    d->headerLayout->addWidget(d->picture, 0, Qt::AlignLeft);
    d->headerLayout->addWidget(d->name, 0, Qt::AlignLeft);
    d->headerLayout->addStretch();
    enlargeFont(d->name);
    // Set before the lookup, so this text remains when the key finds no printer or the lookup
    // throws.
    d->name->setText(tr("Unknown Printer"));
    try {
        if (const Printer* printer = d->connection.printerFromKey(d->machine)) {
            d->picture->setPixmap(pixmapFromPrinter(printer));
            d->name->setText(printerTypeToHumanString(printer->type(), PrinterStringShort));
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void DirectControlsDialog::slotCalibrateQuor() {
    if (!isQuor(d->connection, d->machine)) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Calibration only for Quors"));
        return;
    }
    // The box is modal, so the calibration request goes out only after it has been closed.
    message::QuorCalibrationStart(this).exec();
    try {
        d->connection.quorCalibration(d->machine);
    } catch (const std::exception& e) {
        // No completion message when the script did not run.
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        return;
    }
    message::QuorCalibrationDone(this).exec();
}

void DirectControlsDialog::slotHome() {
    try {
        d->connection.home(d->machine);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

// A missing printer and a failed lookup both count as not a Quor: the calibration button is then
// hidden and the slot refuses to run.
bool isQuor(BrindlexQt& connection, const MachineName& machine) {
    try {
        const Printer* printer = connection.printerFromKey(machine);
        return printer != nullptr && (printer->type() == Printer::QUINTOR_SINGLE ||
                                      printer->type() == Printer::QUINTOR_DUAL);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace brindlex
