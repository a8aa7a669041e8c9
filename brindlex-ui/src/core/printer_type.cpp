/*
 * Maps printer types to identifiers, display names and pictures, and identifiers back to types,
 * all from one table. Unknown input is treated in two ways: the identifier functions throw, since
 * a wrong identifier must not pass unnoticed, while names and pictures fall back to "bot" and the
 * generic image so that something can still be shown.
 */
#include "brindlex-ui/core/printer_type.h"

#include "brindlex-ui/util/pixmap_utils.h"

#include <QCoreApplication>

#include <stdexcept>
#include <string>

namespace brindlex {

namespace {

// The type number is compared with the enum value cast to int, so it has to match Printer::Type.
struct PrinterRow {
    int type;
    const char* identifier;
    const char* withMaker;
    const char* shortName;
    const char* picture;
};

// Identifiers must be unique, because the reverse lookup takes the first match. Pictures may be
// shared: types 1 and 2 both use "corvela".
const PrinterRow kPrinters[] = {
    {1, "corvela_single", QT_TRANSLATE_NOOP("QObject", "Vantrell Corvela"),
     QT_TRANSLATE_NOOP("QObject", "The Corvela"), "corvela"},
    {2, "corvela_dual", QT_TRANSLATE_NOOP("QObject", "Vantrell Corvela (Dual)"),
     QT_TRANSLATE_NOOP("QObject", "The Corvela (Dual)"), "corvela"},
    {3, "corvela_2", QT_TRANSLATE_NOOP("QObject", "Vantrell Corvela 2"),
     QT_TRANSLATE_NOOP("QObject", "The Corvela 2"), "corvela_2"},
    {4, "corvela_2x", QT_TRANSLATE_NOOP("QObject", "Vantrell Corvela 2X"),
     QT_TRANSLATE_NOOP("QObject", "The Corvela 2X"), "corvela_2x"},
    {5, "quintor_single", QT_TRANSLATE_NOOP("QObject", "Vantrell Quintor"),
     QT_TRANSLATE_NOOP("QObject", "Quintor"), "quor"},
    {6, "quintor_dual", QT_TRANSLATE_NOOP("QObject", "Vantrell Quintor (Dual)"),
     QT_TRANSLATE_NOOP("QObject", "Quintor (Dual)"), "quor"},
};

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Returns null for a type without a row; callers must check before using it.
const PrinterRow* rowOf(Printer::Type type) {
    for (const PrinterRow& row : kPrinters) {
        if (row.type == static_cast<int>(type)) return &row;
    }
    return nullptr;
}

QString pictureBase(Printer::Type type) {
    const PrinterRow* row = rowOf(type);
    return QStringLiteral(":/printers/printer_") + (row ? row->picture : "generic");
}

}  // namespace

QString printerTypeToIdentifier(Printer::Type type) {
    const PrinterRow* row = rowOf(type);
    if (!row) throw std::runtime_error("Invalid machine type");
    return QString::fromLatin1(row->identifier);
}

// The match is exact and case-sensitive, so "Corvela_2" throws.
Printer::Type printerTypeFromIdentifier(const QString& identifier) {
    for (const PrinterRow& row : kPrinters) {
        if (identifier == QLatin1String(row.identifier))
            return static_cast<Printer::Type>(row.type);
    }
    throw std::runtime_error("Invalid machine type identifier:\n" + identifier.toStdString());
}

QString printerTypeToHumanString(Printer::Type type, PrinterStringContext context) {
    const PrinterRow* row = rowOf(type);
    if (!row) return tr("bot");
    switch (context) {
        case PrinterStringWithMaker:
            return tr(row->withMaker);
        case PrinterStringShort:
            return tr(row->shortName);
        default:
            return tr("bot");
    }
}

QIcon printerTypeToIcon(Printer::Type type) { return stateIcon(pictureBase(type)); }

// For type 3 this loads ":/printers/printer_corvela_2_up.png".
QPixmap printerTypeToPixmap(Printer::Type type) {
    return loadPixmap(pictureBase(type) + "_up.png");
}

}  // namespace brindlex
