#pragma once

#include <QString>

#include <cstddef>
#include <string>

// Bounds on free texts that come from the service (job names, step names,
// failure messages), which can be megabytes long.

// The number of characters a notice or message box shows of such a text.
constexpr int kShownTextChars = 200;
// The number of bytes the log keeps of such a text.
constexpr std::size_t kLoggedTextBytes = 1024;

// The UTF-8 text as shown: unchanged up to maxChars characters, otherwise
// its first maxChars - 1 characters and "…". Only the start of a long text is
// decoded.
QString shownText(const std::string& utf8, int maxChars = kShownTextChars);

// The text as logged: unchanged up to maxBytes bytes, otherwise its first
// maxBytes bytes and " ...".
std::string loggedText(const std::string& text, std::size_t maxBytes = kLoggedTextBytes);
