#pragma once

#include <QDir>
#include <QString>

// The user's things folder "My Things" in the home folder: sample models
// ("Examples"), custom slicer profiles ("Profiles"), log files ("Logs") and
// whatever the user saves there.

// Its absolute path; nothing is created.
QString thingsDirectoryAbsolutePath();

// On every start: removes three retired sample files from "Examples", then
// copies each installed skeleton folder "things-skel" (resourcePaths) over
// the things folder. Files of the skeleton replace the user's files of the
// same name; nothing else is removed. Never throws.
void initializeThingsDirectory();

// Copies the tree below `source` (folders and files, no symbolic links, no
// hidden entries) into `destination`, creating folders as needed and
// replacing files of the same name. Failures are logged and the copy goes on.
void recurseCopyDir(const QDir& destination, const QDir& source);

// Creates "Profiles" in the things folder and hands it to the service UI
// library as the folder of the user's custom profiles. A folder that cannot
// be entered leaves it unset; a second hand-over in one process is refused
// with an error line.
void initializeProfilesDirectory();
