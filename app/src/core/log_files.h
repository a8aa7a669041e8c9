#pragma once

#include <QString>

// Opens this run's log file "<logName>-yyyy-MM-dd_hh-mm-ss.log" in the folder
// "Logs" of the things folder and makes it the process-wide log; the entries
// logged so far are replayed into it first. Before that, older files of the
// same log name are removed, oldest first, until four remain. A file that
// cannot be opened is reported on standard error and logging goes on as
// before. Never throws.
//
// When the things folder cannot be made (something that is no folder has
// its name), the file goes into "Logs" of the program's data folder, or of
// a folder "<logName> Logs" in the temporary folder when that cannot be
// made either; standard error says so once. Returns the folder the file was
// meant for (empty when there was none).
QString initializeLogging(const QString& logName);
