#pragma once

#include <brindlex-ui/core/file_filter.h>

#include <QString>
#include <QStringList>

#include <list>

namespace brindlex {

// The filters one file dialog offers, with the one it preselects.
class FileFilterList {
public:
    // The first filter is the default. An empty list throws
    // "FileFilterList filters cannot be empty".
    explicit FileFilterList(const std::list<FileFilter>& filters);
    // The default must equal one of the filters, else
    // "FileFilterList defaultFilter not in list" is thrown.
    FileFilterList(const std::list<FileFilter>& filters, const FileFilter& defaultFilter);

    bool acceptsFileName(const QString& name) const;
    // The filter whose dialog text is exactly the given one; the default
    // filter when none is.
    const FileFilter& findFilter(const QString& dialogFilterText) const;
    // The name made to carry the filter's suffix: unchanged when the filter
    // accepts it; with the suffix of another listed filter replaced; else
    // with the filter's first suffix appended.
    QString fixFileName(QString name, const FileFilter& filter) const;

    std::list<FileFilter> filters;
    FileFilter defaultFilter;
    QStringList dialogFilters;
    // The dialog texts of all filters joined by ";;".
    QString dialogFilterString;
};

// One filter "All images" for bmp, gif, jpg, png and svg files.
FileFilterList imageFileFilterList();

}  // namespace brindlex
