/*
 * Shows the selected printer as a name and a picture, with its temperatures in the tool tip. The
 * selection's signal leads to machineSelected(), which remembers the printer's key, chooses text
 * and picture and then refreshes the tool tip. A change signal may concern another printer, so
 * updateTemperatures() compares keys before it touches the tip. The constructor makes the first
 * call itself, as the signal tells only of later selections.
 */
#include "view/printer_panel.h"

#include "model/machine_selection.h"
#include "util/fonts.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/util/pixmap_utils.h>
#include <brindlex/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <stdexcept>

namespace {

// The model pictures, loaded on first use and shared by every panel.
struct MachinePictures {
    QPixmap notConnected;
    QPixmap error;
    QPixmap corvela;
    QPixmap corvela2;
    QPixmap corvela2x;
    QPixmap quintor;
};

const MachinePictures& machinePictures() {
    // A local static, because pixmaps need the running application and so cannot be loaded during
    // static initialisation. The values are matched to the fields by position, so both lists must
    // keep the same order.
    static const MachinePictures pictures{
        brindlex::loadPixmap(QStringLiteral(":/machine/not_connected.png")),
        brindlex::loadPixmap(QStringLiteral(":/machine/error.png")),
        brindlex::loadPixmap(QStringLiteral(":/machine/corvela.png")),
        brindlex::loadPixmap(QStringLiteral(":/machine/corvela2.png")),
        brindlex::loadPixmap(QStringLiteral(":/machine/corvela2x.png")),
        brindlex::loadPixmap(QStringLiteral(":/machine/quintor.png")),
    };
    return pictures;
}

// The top picture laid centred over the bottom one.
QPixmap overlaid(const QPixmap& bottom, const QPixmap& top) {
    // A null top picture means there is nothing to lay over, and the bottom one is returned
    // unchanged.
    if (top.isNull()) {
        return bottom;
    }
    // Large enough for both: a 100x80 bottom and a 60x90 top give 100x90, with the bottom drawn at
    // (0, 5) and the top at (20, 0).
    QPixmap result(bottom.size().expandedTo(top.size()));
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (const QPixmap* p : {&bottom, &top}) {
        painter.drawPixmap((result.width() - p->width()) / 2, (result.height() - p->height()) / 2,
                           *p);
    }
    return result;
}

const QString kDegrees = QStringLiteral("\u00b0C");

}  // namespace

class PrinterPanel::Private {
public:
    explicit Private(brindlex::BrindlexQt& connection) : connection(&connection) {}

    brindlex::BrindlexQt* connection;
    // The labels are held by value although the layout makes them children of the panel. They are
    // destroyed with d, before the QWidget base deletes its children, and take themselves off that
    // list.
    QLabel image;
    QLabel text;
    // Key of the last printer selected; it is kept when the selection becomes null.
    brindlex::MachineName shown;
};

PrinterPanel::PrinterPanel(brindlex::BrindlexQt& connection, MachineSelection* selection,
                           QWidget* parent)
    : QWidget(parent), d(new Private(connection)) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(&d->text, 1, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(&d->image, 0, Qt::AlignRight | Qt::AlignVCenter);
    d->text.setAlignment(Qt::AlignRight);
    // Plain text, so that characters such as < in a name are not read as markup.
    d->text.setTextFormat(Qt::PlainText);
    d->text.setFont(defaultTitleFont());
    // The second rule is more specific than the first, so a label inside a label is black again.
    d->text.setStyleSheet(
        QStringLiteral("QLabel { color: white;} QLabel QWidget { color: black;}"));

    connect(selection, &MachineSelection::selected, this, &PrinterPanel::machineSelected);
    machineSelected(selection->printer());
    connect(&connection, &brindlex::BrindlexQt::printerChanged, this,
            &PrinterPanel::updateTemperatures);
}

PrinterPanel::~PrinterPanel() = default;

QString PrinterPanel::text() const { return d->text.text(); }

QPixmap PrinterPanel::picture() const { return d->image.pixmap(Qt::ReturnByValue); }

void PrinterPanel::machineSelected(brindlex::Printer* printer) {
    try {
        if (printer != nullptr) {
            // Stored before the texts are chosen, so the tool tip follows this printer even when a
            // warning is shown.
            d->shown = printer->key();
        }
        const MachinePictures& pictures = machinePictures();
        // Tested first: without the service its warning is shown whether or not a printer is
        // given.
        if (!d->connection->isConnected()) {
            d->text.setText(tr("Background Service Unavailable"));
            d->image.setPixmap(pictures.error);
        } else if (printer == nullptr) {
            d->text.setText(tr("Printer Error"));
            d->image.setPixmap(pictures.error);
        } else {
            // A printer that cannot print gets the notConnected picture over its model; the null
            // pixmap leaves the model as it is.
            const QPixmap overlay = printer->canPrint() ? QPixmap() : pictures.notConnected;
            const brindlex::Printer::Type type = printer->type();
            // There is no default: a type without a case would keep the previous picture while the
            // text changes.
            switch (type) {
                // Gets the error picture without an overlay, but still the type's own text below.
                case brindlex::Printer::TYPE_UNKNOWN:
                    d->image.setPixmap(pictures.error);
                    break;
                case brindlex::Printer::CORVELA_SINGLE:
                case brindlex::Printer::CORVELA_DUAL:
                    d->image.setPixmap(overlaid(pictures.corvela, overlay));
                    break;
                case brindlex::Printer::CORVELA_2:
                    d->image.setPixmap(overlaid(pictures.corvela2, overlay));
                    break;
                case brindlex::Printer::CORVELA_2X:
                    d->image.setPixmap(overlaid(pictures.corvela2x, overlay));
                    break;
                case brindlex::Printer::QUINTOR_SINGLE:
                case brindlex::Printer::QUINTOR_DUAL:
                    d->image.setPixmap(overlaid(pictures.quintor, overlay));
                    break;
            }
            d->text.setText(brindlex::printerTypeToHumanString(type, brindlex::PrinterStringShort));
        }
    } catch (const std::runtime_error& e) {
        // After a failure the text or picture may still be the previous one; the tool tip is
        // refreshed all the same.
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    updateTemperatures(printer);
}

void PrinterPanel::updateTemperatures(brindlex::Printer* printer) {
    if (printer == nullptr) {
        setToolTip(QString());
        return;
    }
    if (!(printer->key() == d->shown)) {
        return;
    }
    const brindlex::ToolTemperature temperature = printer->toolTemperature();
    QString tip;
    // Tool 0 is the right extruder and tool 1 the left. arg() fills the lowest-numbered marker
    // present, so %2 works with a single argument. Any count other than one or two gives no
    // extruder text.
    if (temperature.tools.size() == 2) {
        tip = tr("Right extruder at %1").arg(temperature.tools[0]) + kDegrees +
              tr("\nLeft extruder at %2").arg(temperature.tools[1]) + kDegrees;
    } else if (temperature.tools.size() == 1) {
        tip = tr("Extruder at %1").arg(temperature.tools[0]) + kDegrees;
    }
    // With tools at 210 and 205 and a platform at 60 the tip has three lines, the platform last.
    if (temperature.heatedPlatforms.size() == 1) {
        tip += QStringLiteral("\n") + tr("Platform at %1").arg(temperature.heatedPlatforms[0]) +
               kDegrees;
    }
    setToolTip(tip);
}
