/*
 * Groups file filters with a default one, builds the filter string for a file dialog and maps the
 * dialog's answer back to a filter. The constructor guarantees a non-empty list that contains the
 * default.
 */
#include "brindlex-ui/core/file_filter_list.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace brindlex {

namespace {

const FileFilter& firstOf(const std::list<FileFilter>& filters) {
    // Needed besides the constructor's own check, which runs later: front on an empty list is
    // undefined.
    if (filters.empty()) throw std::runtime_error("FileFilterList filters cannot be empty");
    return filters.front();
}

}  // namespace

FileFilterList::FileFilterList(const std::list<FileFilter>& filters)
    : FileFilterList(filters, firstOf(filters)) {}

FileFilterList::FileFilterList(const std::list<FileFilter>& filters,
                               const FileFilter& defaultFilter)
    : filters(filters), defaultFilter(defaultFilter) {
    if (filters.empty()) throw std::runtime_error("FileFilterList filters cannot be empty");
    if (std::find(filters.begin(), filters.end(), defaultFilter) == filters.end()) {
        throw std::runtime_error("FileFilterList defaultFilter not in list");
    }
    for (const FileFilter& filter : filters) dialogFilters << filter.dialogFilter;
    // Qt separates the entries of a filter string with two semicolons.
    dialogFilterString = dialogFilters.join(";;");
}

bool FileFilterList::acceptsFileName(const QString& name) const {
    return std::any_of(filters.begin(), filters.end(),
                       [&](const FileFilter& filter) { return filter.acceptsFileName(name); });
}

// The returned reference is valid as long as this list lives.
const FileFilter& FileFilterList::findFilter(const QString& dialogFilterText) const {
    for (const FileFilter& filter : filters) {
        if (filter.dialogFilter == dialogFilterText) return filter;
    }
    return defaultFilter;
}

QString FileFilterList::fixFileName(QString name, const FileFilter& filter) const {
    if (filter.acceptsFileName(name)) return name;
    for (const FileFilter& other : filters) {
        if (other.acceptsFileName(name)) {
            // Swaps a suffix the list knows: if another filter accepts jpg, photo.jpg becomes
            // photo.png under a png filter, while an unknown ending is kept, so photo.v2 becomes
            // photo.v2.png. An accepted name contains a dot, so lastIndexOf finds one.
            name.truncate(name.lastIndexOf('.'));
            return name + filter.dottedSuffixes.first();
        }
    }
    return name + filter.dottedSuffixes.first();
}

FileFilterList imageFileFilterList() {
    // bmp stands first, so a name without a listed suffix gets .bmp.
    return FileFilterList({FileFilter(QCoreApplication::translate("QObject", "All images"),
                                      QStringList{"bmp", "gif", "jpg", "png", "svg"})});
}

}  // namespace brindlex
