/*
 * Writes things to disk through the zaziv library and builds the filters of the file dialogs. The
 * temporary write goes through the same checked function as any other, and failures travel up as
 * exceptions, for which a caller can fetch the system's own text.
 */
#include "window/document_files.h"

#include <brindlex-ui/core/file_filter.h>
#include <brindlex-ui/core/temporary_dir.h>
#include <brindlex/log.h>
#include <zaziv/file_format.h>
#include <zaziv/io_error.h>
#include <zaziv/zaziv.h>

#include <QObject>
#include <QStringList>

#include <cstring>
#include <list>
#include <stdexcept>
#include <string>

void writeZaziv(LibZaziv::Zaziv* thing, const QString& filePath,
                const LibZaziv::FileFormat* format) {
    const QByteArray path = filePath.toLocal8Bit();
    BRINDLEX_LOG_INFO << "Save " << path.toStdString() << " with format " << format->name
                      << std::endl;
    if (path.isEmpty()) throw std::logic_error("writeZaziv: empty path");
    thing->write(path.toStdString(), format);
}

std::string systemErrorText(const LibZaziv::IOError& error) {
    // Zero means no system error; strerror would still return a text for it.
    if (error.systemError == 0) return std::string();
    return std::string(": ") + std::strerror(error.systemError);
}

QFileInfo writeZazivToTemporaryDir(LibZaziv::Zaziv* thing, const QString& baseName) {
    const QDir folder = TemporaryDir::managedDir();
    const QString path = folder.absoluteFilePath(baseName + QStringLiteral(".zaziv"));
    writeZaziv(thing, path, LibZaziv::kFileFormatZaziv);
    return QFileInfo(path);
}

brindlex::FileFilterList openFileFilterList() {
    std::list<brindlex::FileFilter> filters;
    QStringList suffixes;
    for (const LibZaziv::FileFormat* format : LibZaziv::allFileFormats()) {
        // A format that can only be written would be of no use in an open dialog.
        if (!format->readable) continue;
        const QString extension = QString::fromStdString(format->extension);
        filters.emplace_back(QString::fromStdString(format->name), extension);
        suffixes << extension;
    }
    // Added after the loop because it needs the suffixes of the whole list: readable formats a and
    // b give all (a, b), a, b.
    filters.emplace_front(QObject::tr("All supported formats"), suffixes);
    return brindlex::FileFilterList(filters);
}
