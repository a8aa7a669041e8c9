#pragma once

#include <QColor>

// The colours of the scanner program's widgets.
namespace ScannerPalette {

inline QColor accentRed() { return QColor(215, 25, 31); }
inline QColor pressedRed() { return QColor(198, 13, 17); }
inline QColor darkBackground() { return QColor(51, 52, 53); }
inline QColor bulletRed() { return QColor(204, 36, 41); }
inline QColor bulletGrey() { return QColor(152, 152, 152); }

}  // namespace ScannerPalette
