#pragma once

#include <QString>

// Opens this run's log file "<logName>-yyyy-MM-dd_hh-mm-ss.log" in the folder
// "Logs" of the things folder and makes it the process-wide log; the entries
// logged so far are replayed into it first. Before that, older files of the
// same log name are removed, oldest first, until four remain. A file that
// cannot be opened is reported on standard error and logging goes on as
// before. Never throws.
void initializeLogging(const QString& logName);
