/*
 * Saves scans under file names not yet taken and remembers the path of the latest one. The path is
 * kept only in this object's memory, and lastScanArchivePathChanged follows each change to it,
 * with an empty string after clearing.
 */
#include "scan/library.h"

#include "scan/context.h"
#include "scan/xyz_reader.h"
#include "util/scan_paths.h"

#include <zaziv/file_format.h>

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <stdexcept>

namespace Scan {

class Library::Private {
public:
    explicit Private(Library* library) : library(library) {}

    Library* library;
    // Empty while there is none.
    QString lastScanArchivePath;
};

Library::Library(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

Library::~Library() = default;

void Library::saveScan(Context& context, const QString& name) {
    const QString path = uniqueScanPath(name);
    // Saving comes first: if it throws, the earlier path stays remembered and no signal is
    // emitted.
    context.saveMesh(path, LibZaziv::kFileFormatZaziv);
    d->lastScanArchivePath = path;
    emit lastScanArchivePathChanged(path);
}

QString Library::lastScanArchivePath() const {
    // Having no archive is reported by an exception, not an empty string, so callers must be ready
    // to catch it.
    if (d->lastScanArchivePath.isEmpty()) throw std::runtime_error("No previous archive");
    return d->lastScanArchivePath;
}

void Library::clearLastScanArchivePath() {
    d->lastScanArchivePath.clear();
    emit lastScanArchivePathChanged(QString());
}

QString Library::uniqueScanPath(const QString& name) {
    const QDir dir(scansDirectoryAbsolutePath());
    const QString suffix = QStringLiteral(".zaziv");
    int counter = 0;
    QString candidate = dir.absoluteFilePath(name + suffix);
    // The plain name is tried first, then numbers from 1: with cup.zaziv and cup-1.zaziv present,
    // "cup" gives cup-2.zaziv.
    while (QFileInfo::exists(candidate)) {
        // Tested before the increment, because overflowing a signed int is undefined behaviour.
        if (counter == INT_MAX) throw std::runtime_error("Overflow");
        ++counter;
        candidate =
            dir.absoluteFilePath(name + QLatin1Char('-') + QString::number(counter) + suffix);
    }
    return candidate;
}

std::vector<PointCloudNode::Point> Library::readXyzFile(const QString& path) {
    return readXyzPoints(path);
}

}  // namespace Scan
