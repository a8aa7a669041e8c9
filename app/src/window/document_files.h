#pragma once

#include <brindlex-ui/core/file_filter_list.h>

#include <QFileInfo>
#include <QString>

#include <string>

namespace LibZaziv {
class Zaziv;
struct FileFormat;
struct IOError;
}  // namespace LibZaziv

// The printing program's one way of writing a scene to a file. The path must
// not be empty; the writer's exceptions pass to the caller.
void writeZaziv(LibZaziv::Zaziv* thing, const QString& filePath,
                const LibZaziv::FileFormat* format);

// ": <the system's words>" for a failure with a system error number, else
// empty: what the log adds to the writer's error.
std::string systemErrorText(const LibZaziv::IOError& error);

// Writes the thing as "<baseName>.zaziv" into a new managed temporary folder
// (one per call, removed when the program ends), so that two makes of one
// document never share a file and a make never touches the document itself.
QFileInfo writeZazivToTemporaryDir(LibZaziv::Zaziv* thing, const QString& baseName);

// The filters of the open and add dialogs: "All supported formats" first
// (the default), then one filter per readable format.
brindlex::FileFilterList openFileFilterList();
