#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace brindlex {

// The pixmap of a file or resource path. A path that does not exist is logged
// as "Missing <path>" and throws std::runtime_error "Pixmap file not found".
QPixmap loadPixmap(const QString& path);

// A three-state button icon from base + "_up.png" (normal), "_over.png"
// (active) and "_down.png" (selected); a missing picture throws.
QIcon stateIcon(const QString& base);

}  // namespace brindlex
