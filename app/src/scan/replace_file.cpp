/*
 * Copies in pieces through QSaveFile, which writes a temporary file and puts it in place at
 * commit; an early return leaves the destination untouched.
 */
#include "scan/replace_file.h"

#include <QFile>
#include <QSaveFile>

namespace Scan {

QString replaceFile(const QString& source, const QString& destination) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot read %1: %2").arg(source, in.errorString());
    }
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString());
    }
    // Pieces of 1 MiB (1048576 bytes) bound the memory used: a 2.5 MiB file takes reads of 1, 1
    // and 0.5 MiB.
    constexpr qint64 kChunk = qint64(1) << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read counts as a failure only when the file also reports an error.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return QStringLiteral("Cannot read %1: %2").arg(source, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString());
        }
    }
    if (!out.commit()) {
        return QStringLiteral("Cannot write %1: %2").arg(destination, out.errorString());
    }
    return QString();
}

}  // namespace Scan
