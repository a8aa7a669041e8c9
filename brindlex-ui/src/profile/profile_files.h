#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <json/value.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include <functional>
#include <vector>

namespace brindlex {
namespace profile_files {

// The file names inside a profile folder.
inline const char* profileJsonName() { return "profile.json"; }
inline const char* slicerSettingsName() { return "tessaloom.json"; }

// Parses JSON text that may hold comments; false when it is not valid JSON
// or not readable (nested too deeply). Never throws.
bool parseCommentedJson(const QByteArray& text, Json::Value& document);

// Parses the text of a "profile.json" (comments allowed); fails with
// "profile.json does not contain valid JSON".
Json::Value parseProfileJson(const QByteArray& text);

// Makes the new profile folder `name` inside `parent`: `copy` copies the
// template's files there and returns the folder, then its "profile.json" is
// written with the slicer and the printer types. When either fails, the
// folder is removed again (unless it was there before) and the failure goes
// on: no half-made profile stays behind.
QDir makeProfileCopy(const QDir& parent, const QString& name, SlicerConfiguration::Slicer slicer,
                     const std::vector<Printer::Type>& machineTypes,
                     const std::function<QDir()>& copy);

// Opens a settings file for the user: the desktop's handler for the file,
// else $VISUAL, else $EDITOR (each may carry arguments of its own), else the
// library's text editor. The path always travels as one absolute argument,
// never through a shell. Fails with "Cannot open <path> in an editor" when
// no program could be started.
void openInEditor(const QString& path);

}  // namespace profile_files
}  // namespace brindlex
