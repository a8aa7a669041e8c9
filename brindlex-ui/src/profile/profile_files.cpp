/*
 * Makes profile copies that are undone on failure, and opens files in an editor by trying several
 * ways in turn.
 */
#include "profile/profile_files.h"

#include "brindlex-ui/profile/profile_json.h"
#include "brindlex-ui/util/file_utils.h"
#include "brindlex-ui/util/text_editor.h"
#include "util/ui_log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace brindlex {
namespace profile_files {

QDir makeProfileCopy(const QDir& parent, const QString& name, SlicerConfiguration::Slicer slicer,
                     const std::vector<Printer::Type>& machineTypes,
                     const std::function<QDir()>& copy) {
    const QString target = parent.absoluteFilePath(name);
    // Noted before the copy, because the clean-up may delete only what this call made. exists()
    // follows links and is false for a dangling one, hence the second test.
    const bool wasThere = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    try {
        const QDir made = copy();
        // Comes after the copy, so the given slicer and machine types replace those copied from
        // the template.
        writeProfileJson(made.absoluteFilePath(profileJsonName()), slicer, machineTypes);
        return made;
    } catch (...) {
        if (!wasThere) {
            try {
                recursiveDelete(QDir(target));
            } catch (const std::exception& e) {
                // A failed clean-up is only logged, so that the throw below still reports the
                // first error.
                BRINDLEX_UI_LOG(LogError, QString::fromStdString(e.what()));
            }
        }
        throw;
    }
}

namespace {

// Starts the editor named by an environment variable, if one is named.
bool startEditorFrom(const char* variable, const QString& file) {
    // Splits off arguments: "myedit -w" starts myedit with -w and then the file. An unset or blank
    // variable gives an empty list.
    QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
    if (command.isEmpty()) return false;
    const QString program = command.takeFirst();
    command << file;
    if (QProcess::startDetached(program, command)) return true;
    BRINDLEX_UI_LOG(LogError, QString("Failed to start %1 (from $%2) for %3")
                                  .arg(program, QLatin1String(variable), file));
    return false;
}

}  // namespace

void openInEditor(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    // The first way that succeeds ends the search; VISUAL goes before EDITOR, and the exception
    // comes only after all have failed.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return;
    if (startEditorFrom("VISUAL", file) || startEditorFrom("EDITOR", file)) return;
    if (openInTextEditor(file)) return;
    throw std::runtime_error("Cannot open " + file.toStdString() + " in an editor");
}

}  // namespace profile_files
}  // namespace brindlex
