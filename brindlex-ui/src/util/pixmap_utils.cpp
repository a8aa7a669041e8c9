/*
 * Loads images and throws when a file is missing, where QPixmap alone would yield a null pixmap.
 */
#include "brindlex-ui/util/pixmap_utils.h"

#include "util/ui_log.h"

#include <QFile>

#include <stdexcept>

namespace brindlex {

QPixmap loadPixmap(const QString& path) {
    if (!QFile::exists(path)) {
        BRINDLEX_UI_LOG(LogError, "Missing " + path);
        throw std::runtime_error("Pixmap file not found");
    }
    return QPixmap(path);
}

QIcon stateIcon(const QString& base) {
    QIcon icon;
    // A base of "play" needs play_up.png, play_over.png and play_down.png; the first one missing
    // throws.
    icon.addPixmap(loadPixmap(base + "_up.png"), QIcon::Normal, QIcon::On);
    icon.addPixmap(loadPixmap(base + "_over.png"), QIcon::Active, QIcon::On);
    icon.addPixmap(loadPixmap(base + "_down.png"), QIcon::Selected, QIcon::On);
    return icon;
}

}  // namespace brindlex
