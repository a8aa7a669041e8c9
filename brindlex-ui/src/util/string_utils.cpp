/*
 * Converts text through UTF-8 both ways, stopping at the first null character.
 */
#include "brindlex-ui/util/string_utils.h"

namespace brindlex {

QString toQString(const std::string& text) { return QString::fromUtf8(text.c_str()); }

std::string toStdString(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData());
}

}  // namespace brindlex
