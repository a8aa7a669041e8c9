#pragma once

#include <brindlex/printer.h>

#include <QIcon>
#include <QPixmap>
#include <QString>

// Names, stable identifiers and pictures of the printer models. The identifiers are what settings
// and slicer profiles store; the display names are translated. The picture functions need the GUI
// thread.
namespace brindlex {

// Which display name of a printer model to use.
enum PrinterStringContext {
    PrinterStringWithMaker = 0,  // "Vantrell Corvela 2"
    PrinterStringShort = 1,      // "The Corvela 2"
};

// "corvela_single" ... "quintor_dual" for the models 1 to 6; any other type
// throws std::runtime_error "Invalid machine type".
QString printerTypeToIdentifier(Printer::Type type);
// The model of an identifier (exact comparison); any other text throws
// "Invalid machine type identifier:\n" followed by the text.
Printer::Type printerTypeFromIdentifier(const QString& identifier);
// The display name; "bot" for unknown models and contexts.
QString printerTypeToHumanString(Printer::Type type, PrinterStringContext context);
// The three-state icon of the model's picture (the generic printer for
// unknown models).
QIcon printerTypeToIcon(Printer::Type type);
// The model's picture in its normal state.
QPixmap printerTypeToPixmap(Printer::Type type);

}  // namespace brindlex
