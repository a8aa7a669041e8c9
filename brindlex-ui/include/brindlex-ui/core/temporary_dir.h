#pragma once

#include <QDir>
#include <QString>

// A private folder directly inside the system temporary folder, named
// "brindlex-ui-" and a braced UUID and readable by its owner only. The folder
// and its contents are removed when the object (or the first of its copies)
// is destroyed.
//
// managedDir() makes folders that live until cleanManagedDirectories() runs,
// which the programs call once when their application object ends.
// GUI thread only.
class TemporaryDir {
public:
    TemporaryDir();
    TemporaryDir(const TemporaryDir& other);
    TemporaryDir& operator=(const TemporaryDir& other);
    ~TemporaryDir();

    // The folder, as an absolute path.
    QDir dir() const;
    // The folder's name inside the system temporary folder.
    QString name() const;

    // Creates a new managed folder on every call.
    static QDir managedDir();
    // Removes every managed folder and empties the list of them.
    static void cleanManagedDirectories();

private:
    static void deleteContents(QDir folder);
    static QDir tempBase();

    QDir dir_;
    QString name_;
};
