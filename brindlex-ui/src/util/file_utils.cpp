/*
 * Copies and deletes folder trees on disk, and unpacks Qt resources into files. The disk copy runs
 * through copyTree(), which carries one CopyWalk down the recursion to notice links that would
 * make it endless. Failures are thrown as runtime errors and stop the work where it stands: what
 * was already copied or deleted stays that way, so callers that need all or nothing must clean up
 * themselves.
 */
#include "brindlex-ui/util/file_utils.h"

#include "util/ui_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <stdexcept>

namespace {

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

// Resolves links, so that two routes to one folder compare equal. The result is empty for a path
// that does not exist, hence the existence checks before its use.
QString canonicalDir(const QDir& dir) { return QFileInfo(dir.absolutePath()).canonicalFilePath(); }

// The added slash keeps "/a/bc" from counting as inside "/a/b"; a root such as "/" already ends in
// one.
bool isInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// The folders of one copy: the source folders being copied right now (a link
// back to one of them would loop for ever) and the folders the copy has made.
struct CopyWalk {
    QStringList open;
    QSet<QString> made;
};

QDir copyTree(QDir dstDir, const QDir& srcDir, const QString& dstName, CopyWalk& walk) {
    BRINDLEX_UI_LOG(LogSpam, "dstDir=" + dstDir.absolutePath() +
                                 ", srcDir=" + srcDir.absolutePath() + ", dstName=" + dstName);
    if (!dstDir.exists()) {
        throw failure("Copy failed: " + dstDir.absolutePath() + " doesn't exist");
    }
    if (!srcDir.exists()) {
        throw failure("Copy failed: " + srcDir.absolutePath() + " doesn't exist");
    }
    const QString source = canonicalDir(srcDir);
    // A match in open is a link back to a parent being copied; a match in made means the walk has
    // reached its own output.
    if (walk.open.contains(source) || walk.made.contains(source)) {
        throw failure("Copy failed: link loop at " + srcDir.absolutePath());
    }
    // Checked only for the outermost call, when no folder is open yet. Copying "/a" into "/a/b"
    // would otherwise keep finding the files it has just made.
    if (walk.open.isEmpty() && isInside(canonicalDir(dstDir), source)) {
        throw failure("Copy failed: can't copy " + srcDir.absolutePath() + " into itself");
    }

    const QString newPath = dstDir.absoluteFilePath(dstName);
    // mkdir() fails when the folder already exists, so a copy is never merged into an existing
    // one.
    if (!dstDir.mkdir(dstName)) {
        throw failure("Copy failed: couldn't create directory " + newPath);
    }
    if (!dstDir.cd(dstName)) {
        throw failure("Copy failed: couldn't cd to " + newPath);
    }
    // This has to follow cd(), when dstDir names the new folder and its canonical path can be
    // resolved.
    walk.made.insert(canonicalDir(dstDir));
    walk.open.append(source);

    const QFileInfoList entries =
        srcDir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            copyTree(dstDir, QDir(entry.absoluteFilePath()), entry.fileName(), walk);
        } else {
            const QString target = dstDir.absoluteFilePath(entry.fileName());
            if (!QFile::copy(entry.absoluteFilePath(), target)) {
                throw failure("Copy failed: couldn't copy " + entry.absoluteFilePath() + " to " +
                              target);
            }
        }
    }
    // Closing the source again lets two sibling links to one folder each be copied, without the
    // second being taken for a loop.
    walk.open.removeLast();
    return dstDir;
}

void removeEntry(const QString& path) {
    BRINDLEX_UI_LOG(LogSpam, "QFile(\"" + path + "\").remove()");
    if (!QFile::remove(path)) throw failure("Unable to delete file " + path);
}

// QResource keeps these two protected in this version of the toolkit.
class ResourceTree : public QResource {
public:
    explicit ResourceTree(const QResource& resource)
        : QResource(resource.absoluteFilePath(), resource.locale()) {}
    using QResource::children;
    using QResource::isDir;
};

}  // namespace

QDir recursiveCopyRename(QDir dstDir, QDir srcDir, const QString& dstName) {
    CopyWalk walk;
    return copyTree(dstDir, srcDir, dstName, walk);
}

QDir recursiveCopy(QDir dstDir, QDir srcDir) {
    return recursiveCopyRename(dstDir, srcDir, srcDir.dirName());
}

void recursiveDelete(QDir dir) {
    const QString path = dir.absolutePath();
    BRINDLEX_UI_LOG(LogInfo, "recursiveDelete(\"" + path + "\")");
    const QFileInfo self(path);
    if (self.isSymLink()) {
        // A link named as the folder to delete: remove the link only.
        removeEntry(path);
        return;
    }
    // A folder that is already gone counts as deleted.
    if (!dir.exists()) return;

    // System entries are listed too, so that dangling links, sockets and
    // pipes do not keep the folder from being removed.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as an entry; following it would delete files outside the
        // tree.
        if (entry.isDir() && !entry.isSymLink()) {
            recursiveDelete(QDir(entry.absoluteFilePath()));
        } else {
            removeEntry(entry.absoluteFilePath());
        }
    }
    // rmdir() removes only empty folders, so it must come after the loop.
    if (!dir.rmdir(path)) throw failure("Unable to delete directory " + path);
}

void recursiveCopyResource(const QResource& resource, QDir dir, const QString& name) {
    if (!resource.isValid()) throw failure("Failed to copy invalid QResource");
    // Reopened through the subclass because isDir() and children() cannot be called on a plain
    // QResource.
    ResourceTree tree(resource);
    if (tree.isDir()) {
        if (!dir.mkdir(name) || !dir.cd(name)) {
            throw failure("Failed to create QResource copy directory");
        }
        const QString base = resource.absoluteFilePath();
        for (const QString& child : tree.children()) {
            recursiveCopyResource(QResource(base + '/' + child), dir, child);
        }
        return;
    }
    // The target name appears only after commit(), so a failed write leaves no partial file there.
    QSaveFile file(dir.absoluteFilePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        throw failure("Failed to open QResource copy for writing");
    }
    const QByteArray data = resourceData(resource);
    if (file.write(data) != data.size() || !file.commit()) {
        throw failure("Failed to write QResource copy " + dir.absoluteFilePath(name));
    }
}

QResource duplicateResource(const QResource& resource) {
    // A second handle on the same path; the data is not duplicated.
    return QResource(resource.absoluteFilePath());
}

QString resourceBaseName(const QResource& resource) {
    return QFileInfo(resource.absoluteFilePath()).baseName();
}

QByteArray resourceData(const QResource& resource) {
    if (!resource.isValid()) throw failure("Failed to get data for invalid QResource");
    ResourceTree tree(resource);
    if (tree.isDir()) throw failure("Failed to get data for non-file QResource");
    // Compressed resources are unpacked here, so callers get the original bytes.
    return resource.uncompressedData();
}
