/*
 * Answers the program's file dialogs from a queue that the test fills beforehand. A chooser or
 * overwrite question is first recorded in calls_, then takes the front of answers_ if its kind
 * fits. File answers and overwrite answers share that one queue, so they have to be queued in the
 * order in which the dialogs will come up. What the dialogs were asked is read back from calls_
 * afterwards.
 */
#include <testsupport/qt/scripted_file_dialogs.h>

#include <gtest/gtest.h>

namespace testsupport::qt {

// The initializer reads the current dialogs before the body installs this object, so previous_ is
// what the destructor puts back. Nested instances must therefore end in reverse order.
ScriptedFileDialogs::ScriptedFileDialogs() : previous_(&brindlex::fileDialogs()) {
    brindlex::setFileDialogs(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs() { brindlex::setFileDialogs(previous_); }

ScriptedFileDialogs& ScriptedFileDialogs::choose(const QString& path, const QString& filter) {
    return choose(QStringList{path}, filter);
}

// A null filter leaves the caller's selected filter as it was, while an empty but non-null one
// overwrites it.
ScriptedFileDialogs& ScriptedFileDialogs::choose(const QStringList& paths, const QString& filter) {
    answers_.push_back({Answer::Paths, paths, filter});
    return *this;
}

// Meant for a file chooser: answerFile turns it into an empty list. An overwrite question does not
// consume it.
ScriptedFileDialogs& ScriptedFileDialogs::cancel() {
    answers_.push_back({Answer::Cancel, {}, {}});
    return *this;
}

ScriptedFileDialogs& ScriptedFileDialogs::replace(bool yes) {
    answers_.push_back({Answer::Replace, {}, {}, yes});
    return *this;
}

QStringList ScriptedFileDialogs::answerFile(FileDialogCall call, QString* selectedFilter) {
    calls_.push_back(call);
    // A Replace answer at the front stays queued for the overwrite question it belongs to. The
    // failure is not fatal, so the code under test goes on as if the user had cancelled.
    if (answers_.empty() || answers_.front().kind == Answer::Replace) {
        ADD_FAILURE() << "a file chooser \"" << call.title.toStdString()
                      << "\" was shown with no file answer queued";
        return QStringList();
    }
    // Copied, because pop_front destroys the queued element.
    const Answer answer = answers_.front();
    answers_.pop_front();
    if (answer.kind == Answer::Cancel) return QStringList();
    if (!answer.filter.isNull() && selectedFilter) *selectedFilter = answer.filter;
    return answer.paths;
}

QString ScriptedFileDialogs::getOpenFileName(QWidget*, const QString& title, const QString& start,
                                             const QString& filters, QString* selectedFilter) {
    // The caller's filter is read here, before answerFile may write the chosen one to the same
    // place, so the record holds the preselection.
    const QStringList paths = answerFile({FileDialogCall::Open,
                                          title,
                                          start,
                                          filters,
                                          selectedFilter ? *selectedFilter : QString(),
                                          {}},
                                         selectedFilter);
    // An empty list gives a null string, which is how a cancelled chooser looks to the caller.
    return paths.value(0);
}

QStringList ScriptedFileDialogs::getOpenFileNames(QWidget*, const QString& title,
                                                  const QString& start, const QString& filters,
                                                  QString* selectedFilter) {
    return answerFile({FileDialogCall::OpenMany,
                       title,
                       start,
                       filters,
                       selectedFilter ? *selectedFilter : QString(),
                       {}},
                      selectedFilter);
}

QString ScriptedFileDialogs::getSaveFileName(QWidget*, const QString& title, const QString& start,
                                             const QString& filters, QString* selectedFilter,
                                             QFileDialog::Options options) {
    const QStringList paths = answerFile({FileDialogCall::Save, title, start, filters,
                                          selectedFilter ? *selectedFilter : QString(), options},
                                         selectedFilter);
    return paths.value(0);
}

QStringList ScriptedFileDialogs::starts() const {
    QStringList starts;
    for (const FileDialogCall& call : calls_) {
        // Overwrite questions sit in the same list and keep the file name in start, so they would
        // otherwise pass for start folders.
        if (call.kind != FileDialogCall::Overwrite) starts << call.start;
    }
    return starts;
}

QStringList ScriptedFileDialogs::preselectedFilters() const {
    QStringList filters;
    for (const FileDialogCall& call : calls_) {
        if (call.kind != FileDialogCall::Overwrite) filters << call.selectedFilter;
    }
    return filters;
}

QStringList ScriptedFileDialogs::overwriteQuestions() const {
    QStringList names;
    for (const FileDialogCall& call : calls_) {
        if (call.kind == FileDialogCall::Overwrite) names << call.start;
    }
    return names;
}

// Without a Replace answer at the front, the base class decides and the queue stays untouched. The
// question is recorded in both cases.
int ScriptedFileDialogs::confirmOverwrite(const QString& fileName, QWidget* parent) {
    calls_.push_back({FileDialogCall::Overwrite, QString(), fileName, QString(), QString(), {}});
    if (answers_.empty() || answers_.front().kind != Answer::Replace) {
        return brindlex::FileDialogs::confirmOverwrite(fileName, parent);
    }
    const bool yes = answers_.front().replace;
    answers_.pop_front();
    return yes ? 1 : 0;
}

}  // namespace testsupport::qt
