#pragma once

#include <QString>
#include <QStringList>

namespace brindlex {

// One filter of a file dialog: a description and the file suffixes (without
// dot) it stands for. A plain value; two filters are equal when their
// descriptions and suffix lists are.
class FileFilter {
public:
    // Throw std::runtime_error for an empty description or one holding a
    // parenthesis, an empty suffix and an empty suffix list.
    FileFilter(const QString& description, const QString& suffix);
    FileFilter(const QString& description, const QStringList& suffixes);

    // True when the name ends with one of the dotted suffixes, letter case ignored.
    bool acceptsFileName(const QString& name) const;
    // The name itself when accepted, else the name with the first dotted
    // suffix appended.
    QString fixFileName(const QString& name) const;

    bool operator==(const FileFilter& other) const;
    bool operator!=(const FileFilter& other) const { return !(*this == other); }

    QString description;
    QStringList suffixes;
    QStringList dottedSuffixes;
    // "Description (*.a *.b)", as the dialog shows it.
    QString dialogFilter;
};

}  // namespace brindlex
