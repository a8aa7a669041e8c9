/*
 * Picks a machine picture by printer type, with related types sharing one image.
 */
#include "brindlex-ui/control_panel/printer_pixmap.h"

#include "util/ui_log.h"

#include <QString>

namespace brindlex {

QPixmap pixmapFromPrinter(const Printer* printer) {
    // The control panel passes null for a port without a printer; the null pixmap then clears its
    // picture.
    if (printer == nullptr) {
        BRINDLEX_UI_LOG(LogSpam, QStringLiteral("null printer"));
        return QPixmap();
    }
    switch (printer->type()) {
        case Printer::CORVELA_SINGLE:
        case Printer::CORVELA_DUAL:
            return QPixmap(QStringLiteral(":/machines/corvela.png"));
        case Printer::CORVELA_2:
        case Printer::CORVELA_2X:
            return QPixmap(QStringLiteral(":/machines/corvela2.png"));
        case Printer::QUINTOR_SINGLE:
        case Printer::QUINTOR_DUAL:
            return QPixmap(QStringLiteral(":/machines/quintor.png"));
        default:
            // Other types have no picture and get a null pixmap.
            return QPixmap();
    }
}

}  // namespace brindlex
