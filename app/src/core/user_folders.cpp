/*
 * Prepares the user's things folder on disk: clears out old samples, lays the installed skeleton
 * over it by a recursive copy and registers the profiles folder inside it. The things folder has
 * to come first, because its copy is what creates "My Things", while the profiles step makes just
 * one level below it.
 */
#include "core/user_folders.h"

#include "core/install_paths.h"

#include <brindlex-ui/profile/global_profile_directory.h>
#include <brindlex/log.h>

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

QString thingsDirectoryAbsolutePath() {
    return QDir(QDir::homePath()).absoluteFilePath(QStringLiteral("My Things"));
}

void initializeThingsDirectory() {
    const QDir things(thingsDirectoryAbsolutePath());
    QDir examples(things.filePath(QStringLiteral("Examples")));
    if (examples.exists()) {
        // A name that is not there only makes remove() return false, which is ignored, so this can
        // run on each start.
        for (const char* retired : {"laurana.stl", "teapot.stl", "Hilbert_Cube.zaziv"}) {
            examples.remove(QString::fromLatin1(retired));
        }
    }
    for (const QString& skeleton : resourcePaths(QStringLiteral("things-skel"))) {
        BRINDLEX_LOG_INFO << "Copying things-skel from " << text(skeleton) << std::endl;
        recurseCopyDir(things, QDir(skeleton));
    }
}

void recurseCopyDir(const QDir& destination, const QDir& source) {
    // NoDotAndDotDot keeps the recursion from entering the folder itself or its parent without
    // end.
    const QFileInfoList entries = source.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString from = QDir::toNativeSeparators(source.filePath(entry.fileName()));
        const QString to = QDir::toNativeSeparators(destination.filePath(entry.fileName()));
        if (entry.isDir()) {
            const QString absolute = QDir(to).absolutePath();
            // mkpath also succeeds for a folder that exists, so the skeleton merges into the
            // user's tree; after a failure the recursion still runs and logs each file it cannot
            // copy.
            if (QDir().mkpath(to)) {
                BRINDLEX_LOG_SPAM << "Created path: " << text(absolute) << std::endl;
            } else {
                BRINDLEX_LOG_ERROR << "Unable to mkpath: " << text(absolute) << std::endl;
            }
            recurseCopyDir(QDir(to), QDir(from));
        } else {
            // QFile::copy refuses to overwrite, so the old file has to go first.
            QFile::remove(to);
            QFile file(from);
            if (file.copy(to)) {
                BRINDLEX_LOG_SPAM << "Copied file: " << text(to) << std::endl;
            } else {
                BRINDLEX_LOG_ERROR << "unable to copy file: " << text(to)
                                   << text(file.errorString()) << std::endl;
            }
        }
    }
}

void initializeProfilesDirectory() {
    QDir profiles(thingsDirectoryAbsolutePath());
    profiles.mkdir(QStringLiteral("Profiles"));
    if (!profiles.cd(QStringLiteral("Profiles"))) {
        return;
    }
    try {
        brindlex::setGlobalProfileDirectory(profiles);
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
