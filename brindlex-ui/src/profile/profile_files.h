#pragma once

#include <json/value.h>

#include <QByteArray>
#include <QString>

namespace brindlex {
namespace profile_files {

// The file names inside a profile folder.
inline const char* profileJsonName() { return "profile.json"; }
inline const char* slicerSettingsName() { return "tessaloom.json"; }

// Parses JSON text that may hold comments; false when it is not valid JSON.
bool parseCommentedJson(const QByteArray& text, Json::Value& document);

// Parses the text of a "profile.json" (comments allowed); fails with
// "profile.json does not contain valid JSON".
Json::Value parseProfileJson(const QByteArray& text);

// Opens a settings file for the user: the desktop's handler for the file,
// else $VISUAL, else $EDITOR (each may carry arguments of its own), else the
// library's text editor. The path always travels as one absolute argument,
// never through a shell. Fails with "Cannot open <path> in an editor" when
// no program could be started.
void openInEditor(const QString& path);

}  // namespace profile_files
}  // namespace brindlex
