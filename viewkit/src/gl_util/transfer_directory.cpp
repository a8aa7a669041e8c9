#include "viewkit/transfer_directory.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Vantrell {

class TransferDirectory::Private {
public:
    std::unique_ptr<QTemporaryDir> dir;
};

TransferDirectory::TransferDirectory() : d(std::make_unique<Private>()) {}

TransferDirectory::~TransferDirectory() = default;

void TransferDirectory::createDir() {
    d->dir = std::make_unique<QTemporaryDir>();
    if (!d->dir->isValid()) {
        d->dir.reset();
        throw DirectoryError("Failed to create temporary directory");
    }
    // The service runs under the same account, so the folder stays closed to
    // everybody else: nobody else can read the files or plant new ones. It
    // is created that way; this only makes sure of it.
    QFile::setPermissions(d->dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ExeUser);
}

bool TransferDirectory::valid() const { return d->dir && d->dir->isValid(); }

QDir TransferDirectory::dir() const {
    if (!valid() || d->dir->path().isEmpty()) {
        throw DirectoryError("Invalid temporary directory");
    }
    return QDir(d->dir->path());
}

QString TransferDirectory::absoluteFilePath(const QString& name) const {
    return dir().absoluteFilePath(name);
}

QString TransferDirectory::copyFrom(const QString& source) {
    const QString target = absoluteFilePath(QFileInfo(source).fileName());
    if (!QFile::copy(source, target)) throw CopyError("Copy failed");
    return target;
}

void TransferDirectory::detach() {
    if (!d->dir) return;
    d->dir->setAutoRemove(false);
    d->dir.reset();
}

void TransferDirectory::deleteDir() { d->dir.reset(); }

}  // namespace Vantrell
