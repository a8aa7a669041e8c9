/*
 * Describes a file type by a description and its suffixes, and derives the text for a file dialog
 * and the dotted forms used to test and complete names. The constructor throws on input that would
 * break these.
 */
#include "brindlex-ui/core/file_filter.h"

#include <stdexcept>

namespace brindlex {

FileFilter::FileFilter(const QString& description, const QString& suffix)
    : FileFilter(description, QStringList{suffix}) {}

FileFilter::FileFilter(const QString& description, const QStringList& suffixes)
    : description(description), suffixes(suffixes) {
    if (description.isEmpty()) {
        throw std::runtime_error("FileFilter description cannot be empty");
    }
    // Parentheses enclose the patterns in Qt's filter text, so one in the description would
    // confuse its parsing.
    if (description.contains('(') || description.contains(')')) {
        throw std::runtime_error("FileFilter description cannot contain parens");
    }
    if (suffixes.isEmpty()) throw std::runtime_error("FileFilter suffixes cannot be empty");
    QStringList patterns;
    for (const QString& suffix : suffixes) {
        if (suffix.isEmpty()) throw std::runtime_error("FileFilter suffix cannot be empty");
        dottedSuffixes << QStringLiteral("%1%2").arg(QStringLiteral("."), suffix);
        patterns << "*." + suffix;
    }
    // The description Images with png and jpg gives Images (*.png *.jpg).
    dialogFilter = QStringLiteral("%1 (%2)").arg(description, patterns.join(' '));
}

bool FileFilter::acceptsFileName(const QString& name) const {
    for (const QString& dotted : dottedSuffixes) {
        // The dot must match too: photo.PNG passes for png, photopng does not.
        if (name.endsWith(dotted, Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString FileFilter::fixFileName(const QString& name) const {
    // The first suffix serves as the default: with png and jpg, photo becomes photo.png.
    return acceptsFileName(name) ? name : name + dottedSuffixes.first();
}

bool FileFilter::operator==(const FileFilter& other) const {
    return description == other.description && suffixes == other.suffixes;
}

}  // namespace brindlex
