/*
 * Builds the program's standard fonts and logs how the system resolved them. Every font made
 * through applicationFont first passes initializeFonts, whose log lines ask for the three standard
 * fonts and so enter applicationFont again. A flag local to initializeFonts ends that circle.
 * describeFont and styleStrategyNames turn a font into the logged text and keep no state.
 */
#include "util/fonts.h"

#include <brindlex/log.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QString fontFamily() { return QStringLiteral("Arial"); }

QFont applicationFont(int pointSize) {
    initializeFonts();
    return QFont(fontFamily(), pointSize);
}

QFont defaultFont() { return applicationFont(11); }

QFont defaultSmallFont() { return applicationFont(8); }

QFont defaultTitleFont() { return applicationFont(14); }

void initializeFonts() {
    // Set first: the font calls below come back here.
    static bool initialized = false;
    // On the first defaultFont() call, the request for the small font made below arrives here a
    // second time, finds the flag set and returns, so that font is built normally.
    if (initialized) {
        return;
    }
    initialized = true;
    BRINDLEX_LOG_SPAM << "defaultSmallFont info: " << describeFont(defaultSmallFont()) << std::endl;
    BRINDLEX_LOG_SPAM << "defaultFont info: " << describeFont(defaultFont()) << std::endl;
    BRINDLEX_LOG_SPAM << "defaultTitleFont info: " << describeFont(defaultTitleFont()) << std::endl;
}

std::string describeFont(const QFont& font) {
    // QFontInfo describes the font the system matched, not the one requested, so a substitute for
    // a missing family shows up under its own name.
    const QFontInfo info(font);
    QStringList sizes;
    for (int size : QFontDatabase().smoothSizes(info.family(), info.styleName())) {
        sizes << QString::number(size);
    }
    return "\n  family: " + info.family().toStdString() +
           "\n  styleName: " + info.styleName().toStdString() +
           "\n  exactMatch: " + (info.exactMatch() ? "true" : "false") +
           "\n  styleStrategy: " + styleStrategyNames(font) +
           "\n  smoothSizes: " + sizes.join(QStringLiteral(", ")).toStdString();
}

std::string styleStrategyNames(const QFont& font) {
    struct Flag {
        int flag;
        const char* name;
    };
    // QFont's values of the flags, tested in this order.
    static const Flag kFlags[] = {
        {0x0001, "PreferDefault"},   {0x0002, "PreferBitmap"},     {0x0004, "PreferDevice"},
        {0x0008, "PreferOutline"},   {0x0010, "ForceOutline"},     {0x0100, "NoAntialias"},
        {0x0080, "PreferAntialias"}, {0x0200, "OpenGLCompatible"}, {0x8000, "NoFontMerging"},
        {0x0020, "PreferMatch"},     {0x0040, "PreferQuality"},    {0x0400, "ForceIntegerMetrics"},
    };
    // The strategy is a set of bits, so several names can apply; a value of 0 gives an empty
    // string.
    const int strategy = font.styleStrategy();
    std::string names;
    // Names follow the table, not the bit values: 0x0180 gives "NoAntialias, PreferAntialias", as
    // 0x0100 stands before 0x0080.
    for (const Flag& f : kFlags) {
        if ((strategy & f.flag) != 0) {
            if (!names.empty()) {
                names += ", ";
            }
            names += f.name;
        }
    }
    return names;
}
