#pragma once

#include <QLabel>
#include <QString>

namespace Scan {

// A label showing the picture of the resource path at its size.
QLabel* anvoraPicture(const QString& path);
// A word-wrapped text label.
QLabel* anvoraText(const QString& text);

}  // namespace Scan
