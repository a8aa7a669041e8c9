#include "brindlex-ui/core/temporary_dir.h"

#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QString newFolderName() {
    return QStringLiteral("brindlex-ui-%1").arg(QUuid::createUuid().toString());
}

// Managed folders in creation order; no lock, GUI thread only.
std::vector<std::unique_ptr<TemporaryDir>>& managedList() {
    static std::vector<std::unique_ptr<TemporaryDir>> list;
    return list;
}

}  // namespace

TemporaryDir::TemporaryDir() : dir_(), name_(newFolderName()) {
    const QDir base = tempBase();
    int attempts = 1;
    while (base.exists(name_)) {
        if (++attempts > 3) throw std::runtime_error("UUID generation spectacularly wrong.");
        name_ = newFolderName();
    }
    // Created owner-only in one step, and refused when something of that
    // name appeared in the meantime, so nobody else can slip a folder or a
    // link in under our name.
    const QByteArray path = QFile::encodeName(base.absoluteFilePath(name_));
    if (::mkdir(path.constData(), S_IRWXU) != 0) {
        throw std::runtime_error("Failed to create temporary directory");
    }
    dir_ = QDir(base.absoluteFilePath(name_));
}

TemporaryDir::TemporaryDir(const TemporaryDir& other) = default;
TemporaryDir& TemporaryDir::operator=(const TemporaryDir& other) = default;

TemporaryDir::~TemporaryDir() {
    if (name_.isEmpty()) return;
    // Check that the folder is still a folder of ours (not replaced by a
    // link) before emptying it.
    const QFileInfo info(dir_.absolutePath());
    if (info.isDir() && !info.isSymLink()) deleteContents(dir_);
    tempBase().rmdir(name_);
}

QDir TemporaryDir::dir() const { return dir_; }

QString TemporaryDir::name() const { return name_; }

QDir TemporaryDir::managedDir() {
    auto folder = std::make_unique<TemporaryDir>();
    QDir result = folder->dir();
    managedList().push_back(std::move(folder));
    return result;
}

void TemporaryDir::cleanManagedDirectories() {
    auto& list = managedList();
    std::vector<std::unique_ptr<TemporaryDir>> doomed;
    doomed.swap(list);
    doomed.clear();
}

void TemporaryDir::deleteContents(QDir folder) {
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir()) {
            // A link goes as a link; what it points to is left alone.
            folder.remove(entry.fileName());
        } else {
            deleteContents(QDir(entry.canonicalFilePath()));
            folder.rmdir(entry.fileName());
        }
    }
}

QDir TemporaryDir::tempBase() { return QDir::temp(); }
