/*
 * Keeps the names of exported s3g and x3g files short enough for the printer by offering a
 * shortened name; other files pass unchanged.
 */
#include "brindlex-ui/make_dialog/length_validator.h"

#include "brindlex-ui/core/messages.h"

#include <QDir>
#include <QFileInfo>

namespace brindlex {

namespace {

// Counts the whole file name, dot and suffix included.
constexpr int kMaxPrinterFileName = 30;

}  // namespace

LengthValidator::~LengthValidator() = default;

FileChooserValidator::Result LengthValidator::validate(const QString& path, QWidget* parent) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const bool firmwareFile = name.endsWith(QLatin1String("s3g"), Qt::CaseInsensitive) ||
                              name.endsWith(QLatin1String("x3g"), Qt::CaseInsensitive);
    if (!firmwareFile || name.length() <= kMaxPrinterFileName) return {AcceptChosen, QString()};

    const QString suffix = QLatin1Char('.') + name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    // The suffix is kept whole and the base is cut to fit: 40 letters plus ".x3g" become 26
    // letters plus ".x3g", 30 characters in all.
    const QString shortName = info.baseName().left(kMaxPrinterFileName - suffix.length()) + suffix;
    const QString shortPath = info.absoluteDir().absoluteFilePath(shortName);
    const auto answer = message::FilenameTooLongForPrinter(shortName, parent).exec();
    return {answer == message::FilenameTooLongForPrinter::Save ? AcceptReplacement : AskAgain,
            shortPath};
}

}  // namespace brindlex
