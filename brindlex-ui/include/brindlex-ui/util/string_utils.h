#pragma once

#include <QString>

#include <string>

namespace brindlex {

// The text read as UTF-8 up to its first NUL.
QString toQString(const std::string& text);

// The UTF-8 bytes of the text up to its first NUL.
std::string toStdString(const QString& text);

}  // namespace brindlex
