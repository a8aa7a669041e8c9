#pragma once

#include <QString>

namespace brindlex {

// Opens the file in the desktop's editor for it. The path is handed over as
// one argument of the opener program (never through a shell) and made
// absolute first, so that no file name can pass for an option or an address.
// Does not wait for the editor. Returns whether the opener program started.
bool openInTextEditor(const QString& path);

// The program that openInTextEditor starts.
QString textEditorProgram();

}  // namespace brindlex
