#pragma once

#include <QPixmap>

namespace Scan {

// A still picture of the scanner's camera as the user sees it: turned by -90
// degrees (fast transformation).
QPixmap rotateCameraImage(const QPixmap& picture);

}  // namespace Scan
