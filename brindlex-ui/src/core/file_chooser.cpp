/*
 * Asks the user for files to open or a path to save to, and returns the paths together with the
 * chosen filter. Each chooser has one overload that is given the FileDialogs to use and one that
 * looks up the current set through fileDialogs, so the dialogs can be replaced. Opening shows a
 * single dialog; saving loops until the user cancels or a path gets through suffix fixing, the
 * validator and the overwrite question.
 */
#include "brindlex-ui/core/file_chooser.h"

#include "brindlex-ui/core/messages.h"
#include "util/ui_log.h"

#include <QFileInfo>

namespace brindlex {

// A canceled result still holds one empty path, so reading the first path works. The filter needs
// placeholder words because FileFilter throws on an empty description or suffix.
FileChooserResult::FileChooserResult()
    : paths(QStringList{QString()}), filter("invalid", "invalid"), canceled(true) {}

FileChooserResult::FileChooserResult(const QString& path, const FileFilter& filter)
    : paths(QStringList{path}), filter(filter), canceled(false) {}

FileChooserResult::FileChooserResult(const QStringList& paths, const FileFilter& filter)
    : paths(paths), filter(filter), canceled(false) {}

FileChooserValidator::~FileChooserValidator() = default;

FileDialogs::~FileDialogs() = default;

QString FileDialogs::getOpenFileName(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filters, QString* selectedFilter) {
    return QFileDialog::getOpenFileName(parent, title, start, filters, selectedFilter);
}

QStringList FileDialogs::getOpenFileNames(QWidget* parent, const QString& title,
                                          const QString& start, const QString& filters,
                                          QString* selectedFilter) {
    return QFileDialog::getOpenFileNames(parent, title, start, filters, selectedFilter);
}

QString FileDialogs::getSaveFileName(QWidget* parent, const QString& title, const QString& start,
                                     const QString& filters, QString* selectedFilter,
                                     QFileDialog::Options options) {
    return QFileDialog::getSaveFileName(parent, title, start, filters, selectedFilter, options);
}

int FileDialogs::confirmOverwrite(const QString& fileName, QWidget* parent) {
    return message::FileChooserOverwriteConfirm(fileName, parent).exec();
}

namespace {

FileDialogs& platformDialogs() {
    // Created on first use and kept until the program ends.
    static FileDialogs dialogs;
    return dialogs;
}

// Borrowed, not owned; null means the platform dialogs.
FileDialogs* chosenDialogs = nullptr;

// Runs an open dialog with the default filter preselected; `run` gets the
// filter string and the selected filter text and returns a path or a list.
template <class Run>
FileChooserResult runOpenDialog(const FileFilterList& filters, Run run) {
    // The dialog writes the user's filter choice back into this string; findFilter turns it into a
    // FileFilter, or into the default if the text matches none.
    QString selected = filters.defaultFilter.dialogFilter;
    const auto chosen = run(filters.dialogFilterString, &selected);
    // Works for both a QString and a QStringList; an empty answer means the dialog was canceled.
    if (chosen.isEmpty()) return FileChooserResult();
    return FileChooserResult(chosen, filters.findFilter(selected));
}

}  // namespace

FileChooserResult chooseOpenPath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileDialogs& dialogs) {
    return runOpenDialog(filters, [&](const QString& filterString, QString* selected) {
        return dialogs.getOpenFileName(parent, title, initialDefaultPath, filterString, selected);
    });
}

FileChooserResult chooseOpenPaths(QWidget* parent, const QString& title,
                                  const QString& initialDefaultPath, const FileFilterList& filters,
                                  FileDialogs& dialogs) {
    return runOpenDialog(filters, [&](const QString& filterString, QString* selected) {
        return dialogs.getOpenFileNames(parent, title, initialDefaultPath, filterString, selected);
    });
}

FileChooserResult chooseSavePath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileChooserValidator* const validator, FileDialogs& dialogs) {
    BRINDLEX_UI_LOG(LogInfo, "Preparing to show save dialog title=" + title +
                                 ", initialDefaultPath=" + initialDefaultPath +
                                 ", validator=" + (validator ? "1" : "0"));
    QString start = initialDefaultPath;
    QString selectedText = filters.defaultFilter.dialogFilter;
    for (;;) {
        BRINDLEX_UI_LOG(LogInfo, "Running QFileDialog::getSaveFileName()");
        // The dialog's own overwrite question is turned off because the name can still change:
        // photo under a filter whose first suffix is png becomes photo.png, and that is the file
        // to ask about.
        const QString answer =
            dialogs.getSaveFileName(parent, title, start, filters.dialogFilterString, &selectedText,
                                    QFileDialog::DontConfirmOverwrite);
        BRINDLEX_UI_LOG(LogInfo, "getSaveFileName: " + answer);
        if (answer.isEmpty()) return FileChooserResult();

        const FileFilter& selected = filters.findFilter(selectedText);
        QString path = QFileInfo(filters.fixFileName(answer, selected)).absoluteFilePath();
        // A later round opens at the corrected path, and selectedText carries the filter choice
        // over.
        start = path;

        // The validator runs before the overwrite check so that a replacement path is the one
        // checked. A replacement is taken as given: its suffix is not fixed again.
        if (validator) {
            const FileChooserValidator::Result verdict = validator->validate(path, parent);
            if (verdict.action == FileChooserValidator::AskAgain) {
                start = verdict.path;
                continue;
            }
            if (verdict.action == FileChooserValidator::AcceptReplacement) {
                path = verdict.path;
                start = path;
            } else if (verdict.action != FileChooserValidator::AcceptChosen) {
                // An unknown action counts as a refusal, and the dialog opens again at the
                // corrected path.
                continue;
            }
        }

        // Consent is the code 1; another answer leads back to the dialog.
        if (QFileInfo::exists(path) &&
            dialogs.confirmOverwrite(QFileInfo(path).fileName(), parent) != 1) {
            continue;
        }
        return FileChooserResult(path, selected);
    }
}

// The object must outlive its use by the choosers; null brings the platform dialogs back. A
// chooser already running keeps the set it started with.
void setFileDialogs(FileDialogs* dialogs) { chosenDialogs = dialogs; }

FileDialogs& fileDialogs() { return chosenDialogs ? *chosenDialogs : platformDialogs(); }

FileChooserResult chooseOpenPath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters) {
    return chooseOpenPath(parent, title, initialDefaultPath, filters, fileDialogs());
}

FileChooserResult chooseOpenPaths(QWidget* parent, const QString& title,
                                  const QString& initialDefaultPath,
                                  const FileFilterList& filters) {
    return chooseOpenPaths(parent, title, initialDefaultPath, filters, fileDialogs());
}

FileChooserResult chooseSavePath(QWidget* parent, const QString& title,
                                 const QString& initialDefaultPath, const FileFilterList& filters,
                                 FileChooserValidator* const validator) {
    return chooseSavePath(parent, title, initialDefaultPath, filters, validator, fileDialogs());
}

}  // namespace brindlex
