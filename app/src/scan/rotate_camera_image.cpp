/*
 * Turns a picture a quarter turn counterclockwise: 640x480 pixels become 480x640.
 */
#include "scan/rotate_camera_image.h"

#include <QTransform>

namespace Scan {

QPixmap rotateCameraImage(const QPixmap& picture) {
    return picture.transformed(QTransform().rotate(-90), Qt::FastTransformation);
}

}  // namespace Scan
