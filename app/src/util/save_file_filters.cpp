/*
 * Translates between the library's file formats and the filters of the save dialog. A filter
 * carries only a format's name and extension, so the way back is a search for the format with the
 * same texts.
 */
#include "util/save_file_filters.h"

#include <list>

namespace {

brindlex::FileFilter filterOf(const LibZaziv::FileFormat& format) {
    return brindlex::FileFilter(QString::fromStdString(format.name),
                                QString::fromStdString(format.extension));
}

}  // namespace

brindlex::FileFilterList saveFileFilterList() {
    std::list<brindlex::FileFilter> filters{filterOf(*LibZaziv::kFileFormatZaziv)};
    for (const LibZaziv::FileFormat* format : LibZaziv::allFileFormats()) {
        // The thing format already heads the list; without the second test it would appear twice
        // if it is writable.
        if (format->writable && format != LibZaziv::kFileFormatZaziv) {
            filters.push_back(filterOf(*format));
        }
    }
    return brindlex::FileFilterList(filters);
}

const LibZaziv::FileFormat* fileFormatFromName(const brindlex::FileFilter& filter) {
    // A filter without suffixes can match only a format whose extension is empty.
    const QString suffix = filter.suffixes.isEmpty() ? QString() : filter.suffixes.first();
    // Searches the formats that cannot be written too; the first match wins.
    for (const LibZaziv::FileFormat* format : LibZaziv::allFileFormats()) {
        if (QString::fromStdString(format->name) == filter.description &&
            QString::fromStdString(format->extension) == suffix) {
            return format;
        }
    }
    return LibZaziv::kFileFormatInvalid;
}

const LibZaziv::FileFormat* fileFormatFromName(const QString& name) {
    for (const LibZaziv::FileFormat* format : LibZaziv::allFileFormats()) {
        if (QString::fromStdString(format->name) == name) {
            return format;
        }
    }
    return LibZaziv::kFileFormatInvalid;
}
