#include "util/shortened_text.h"

#include <algorithm>

QString shownText(const std::string& utf8, const int maxChars) {
    // A character takes at most four bytes: the first maxChars + 1 of them
    // tell whether the text is longer than the bound.
    const std::size_t decoded = std::min(utf8.size(), static_cast<std::size_t>(maxChars + 1) * 4);
    QString text = QString::fromUtf8(utf8.data(), static_cast<int>(decoded));
    if (decoded == utf8.size() && text.size() <= maxChars) return text;
    int kept = std::max(0, maxChars - 1);
    // No half of a surrogate pair at the cut.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate()) --kept;
    text.truncate(kept);
    text += QChar(0x2026);
    return text;
}

std::string loggedText(const std::string& text, const std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return text.substr(0, maxBytes) + " ...";
}
