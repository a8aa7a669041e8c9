#pragma once

#include <QDir>
#include <QString>
#include <memory>
#include <stdexcept>

namespace Vantrell {

// A temporary folder for files exchanged with the background service. It is
// removed with its contents when replaced, deleted or destroyed, unless it
// was detached. The folder is readable and writable by its owner only.
class TransferDirectory {
public:
    class DirectoryError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class CopyError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    TransferDirectory();
    ~TransferDirectory();
    TransferDirectory(const TransferDirectory&) = delete;
    TransferDirectory& operator=(const TransferDirectory&) = delete;

    // Replaces the held folder (removing it) by a new one. Throws
    // DirectoryError "Failed to create temporary directory".
    void createDir();
    bool valid() const;
    // Throws DirectoryError "Invalid temporary directory" without a folder.
    QDir dir() const;
    QString absoluteFilePath(const QString& name) const;
    // Copies the file into the folder under its own name and returns the new
    // path. Throws CopyError "Copy failed", also when the name is taken.
    QString copyFrom(const QString& source);
    // Leaves the folder on disk and forgets it.
    void detach();
    // Removes the folder with its contents and forgets it.
    void deleteDir();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
