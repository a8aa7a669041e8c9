#pragma once

#include <brindlex/printer.h>

#include <QPixmap>

namespace brindlex {

// The picture of a printer's model shown in the machine windows: one picture
// per model family, an empty picture for an unknown model and for no printer.
QPixmap pixmapFromPrinter(const Printer* printer);

}  // namespace brindlex
