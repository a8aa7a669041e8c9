#pragma once

#include <brindlex-ui/core/file_chooser_result.h>
#include <brindlex-ui/core/file_chooser_validator.h>
#include <brindlex-ui/core/file_filter_list.h>

#include <QFileDialog>
#include <QString>

class QWidget;

namespace brindlex {

// The dialogs the choosers run. The default runs the toolkit's file dialogs
// and the catalogue's overwrite question; tests put their own answers here.
class FileDialogs {
public:
    virtual ~FileDialogs();

    virtual QString getOpenFileName(QWidget* parent, const QString& title, const QString& start,
                                    const QString& filters, QString* selectedFilter);
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& title,
                                         const QString& start, const QString& filters,
                                         QString* selectedFilter);
    virtual QString getSaveFileName(QWidget* parent, const QString& title, const QString& start,
                                    const QString& filters, QString* selectedFilter,
                                    QFileDialog::Options options);
    // Asks whether the existing file may be replaced; 1 means yes.
    virtual int confirmOverwrite(const QString& fileName, QWidget* parent);
};

// The dialogs every chooser without a dialogs argument runs: the platform's
// unless others were set. Tests set their own to answer choosers that code
// deep in the programs opens; null puts the platform's back. The caller keeps
// ownership and resets it before the dialogs go. For the GUI thread only.
void setFileDialogs(FileDialogs* dialogs);
FileDialogs& fileDialogs();

// One file to open; canceled when the dialog gives nothing.
FileChooserResult chooseOpenPath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters);
// Several files to open.
FileChooserResult chooseOpenPaths(QWidget* parent, const QString& title,
                                  const QString& initialDefaultPath, const FileFilterList& filters);
// A path to save to. The chosen name gets the selected filter's suffix, the
// validator (may be null) may refuse or replace it, and an existing file is
// only accepted after the user agreed to replace it.
FileChooserResult chooseSavePath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileChooserValidator* const validator);

// The same, running the given dialogs.
FileChooserResult chooseOpenPath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileDialogs& dialogs);
FileChooserResult chooseOpenPaths(QWidget* parent, const QString& title,
                                  const QString& initialDefaultPath, const FileFilterList& filters,
                                  FileDialogs& dialogs);
FileChooserResult chooseSavePath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileChooserValidator* const validator, FileDialogs& dialogs);

}  // namespace brindlex
