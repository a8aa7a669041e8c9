/*
 * Makes the help pages' picture and text labels, unparented until the caller's layout takes them.
 */
#include "scan/anvora_pictures.h"

#include <QPixmap>

namespace Scan {

QLabel* anvoraPicture(const QString& path) {
    auto* label = new QLabel;
    label->setPixmap(QPixmap(path));
    return label;
}

QLabel* anvoraText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace Scan
