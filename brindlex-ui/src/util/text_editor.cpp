/*
 * Hands a file to the desktop's opener as a detached process; true means only that the process
 * started, not that an editor showed the file.
 */
#include "brindlex-ui/util/text_editor.h"

#include "util/ui_log.h"

#include <QFileInfo>
#include <QProcess>

namespace brindlex {

QString textEditorProgram() { return QStringLiteral("xdg-open"); }

bool openInTextEditor(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QProcess::startDetached(textEditorProgram(), QStringList{file})) return true;
    BRINDLEX_UI_LOG(LogError, "Failed to start " + textEditorProgram() + " for " + file);
    return false;
}

}  // namespace brindlex
