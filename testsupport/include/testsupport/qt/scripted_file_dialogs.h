#pragma once

#include <brindlex-ui/core/file_chooser.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace testsupport::qt {

// One question a chooser asked.
struct FileDialogCall {
    enum Kind { Open, OpenMany, Save, Overwrite };
    Kind kind;
    QString title;                 // the dialog's title (Overwrite: empty)
    QString start;                 // the folder or path it started at (Overwrite: the file name)
    QString filters;               // the filter string it offered
    QString selectedFilter;        // the filter it preselected
    QFileDialog::Options options;  // Save: the options it was run with
};

// Answers the file choosers of brindlex-ui (chooseOpenPath, chooseOpenPaths,
// chooseSavePath) while it lives: it installs itself with
// brindlex::setFileDialogs and puts the previous dialogs back when it goes.
// Queue the answers, then run the code; each dialog takes the next answer.
// A dialog with no answer left fails the test and is canceled. The question
// whether to replace an existing file takes a queued replace() answer; when
// the next answer is not one, the real question box is shown, for a
// ModalAnswerer to answer.
class ScriptedFileDialogs : public brindlex::FileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    // The user picks or types this path (several for a multiple choice) and,
    // unless the filter is a null QString, selects that filter (its dialog
    // text, e.g. "STL (*.stl)"); otherwise the preselected filter stays.
    ScriptedFileDialogs& choose(const QString& path, const QString& filter = QString());
    ScriptedFileDialogs& choose(const QStringList& paths, const QString& filter = QString());
    ScriptedFileDialogs& cancel();
    // Answers the question whether an existing file may be replaced.
    ScriptedFileDialogs& replace(bool yes);

    const std::vector<FileDialogCall>& calls() const { return calls_; }
    // Of the calls that asked for files (not Overwrite): where each started,
    // and the filter each came up with.
    QStringList starts() const;
    QStringList preselectedFilters() const;
    // The file names the overwrite question was asked about.
    QStringList overwriteQuestions() const;
    int pending() const { return static_cast<int>(answers_.size()); }

    QString getOpenFileName(QWidget* parent, const QString& title, const QString& start,
                            const QString& filters, QString* selectedFilter) override;
    QStringList getOpenFileNames(QWidget* parent, const QString& title, const QString& start,
                                 const QString& filters, QString* selectedFilter) override;
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& start,
                            const QString& filters, QString* selectedFilter,
                            QFileDialog::Options options) override;
    int confirmOverwrite(const QString& fileName, QWidget* parent) override;

private:
    struct Answer {
        enum Kind { Paths, Cancel, Replace };
        Kind kind;
        QStringList paths;
        QString filter;
        bool replace = false;
    };

    QStringList answerFile(FileDialogCall call, QString* selectedFilter);

    brindlex::FileDialogs* previous_;
    std::deque<Answer> answers_;
    std::vector<FileDialogCall> calls_;
};

}  // namespace testsupport::qt
