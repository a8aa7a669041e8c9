#pragma once

#include <QDir>
#include <QSharedPointer>

namespace brindlex {

// The folder of the user's custom slicer profiles, one per process. The
// program sets it once at start-up; it never changes afterwards.

// Stores a copy; throws std::runtime_error "Profile directory already set"
// on a second call, leaving the first folder in force.
void setGlobalProfileDirectory(const QDir& dir);

// A copy; throws std::runtime_error "Profile directory not set" while unset.
QDir getGlobalProfileDirectory();

// A new copy, or null while unset (the reason is logged as an error).
QSharedPointer<QDir> safeGetGlobalProfileDirectory();

}  // namespace brindlex
