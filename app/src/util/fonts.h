#pragma once

#include <QFont>
#include <QString>

#include <string>

// The program's standard fonts: "Arial" at 11 (default), 8 (small) and 14
// (title) points, default weight, not italic.

QString fontFamily();
// Runs initializeFonts first.
QFont applicationFont(int pointSize);
QFont defaultFont();
QFont defaultSmallFont();
QFont defaultTitleFont();

// Once per process: logs (spam) how the system resolved the three standard
// fonts. Changes no font of the application.
void initializeFonts();

// The resolved family, style name, exact match, style strategy and smooth
// sizes of a font, one "\n  name: value" line each.
std::string describeFont(const QFont& font);
// The names of the style-strategy flags set in the font, joined by ", ".
std::string styleStrategyNames(const QFont& font);
