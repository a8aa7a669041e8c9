#pragma once

#include <QByteArray>
#include <QDir>
#include <QResource>
#include <QString>

// Copying and deleting folder trees, and copying trees out of the compiled-in
// resources. Every failure is a std::runtime_error with an English text; what
// was done before the failure stays in place.

// Copies the tree of srcDir into a new folder dstName inside dstDir and
// returns the new folder. Hidden entries are not copied. Links to folders are
// followed, but a link that leads back into a folder being copied (or into
// the copy itself) stops the copy with an error instead of looping.
QDir recursiveCopyRename(QDir dstDir, QDir srcDir, const QString& dstName);

// recursiveCopyRename under the source folder's own name.
QDir recursiveCopy(QDir dstDir, QDir srcDir);

// Deletes everything below dir, hidden entries included, then dir itself.
// Links are removed as links: nothing inside the folder a link points to is
// touched. A folder that does not exist is left alone.
void recursiveDelete(QDir dir);

// Writes a resource file, or a resource folder with everything below it, to
// disk as name inside dir.
void recursiveCopyResource(const QResource& resource, QDir dir, const QString& name);

// A second resource object for the same absolute path, with the default locale.
QResource duplicateResource(const QResource& resource);

// The file name of the resource up to its first dot.
QString resourceBaseName(const QResource& resource);

// The bytes of a file resource, uncompressed when it is stored compressed.
QByteArray resourceData(const QResource& resource);
