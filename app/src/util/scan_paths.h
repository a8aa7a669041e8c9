#pragma once

#include <QString>

// Folders and resource files of the scanner program.

// "Velmarine Scans" in the user's things folder, where finished scans are
// kept. Created (one level, inside the things folder) when it does not exist;
// a failure is only logged, and the path is returned in every case.
QString scansDirectoryAbsolutePath();

// The file of a resource name such as "velmarine/style.css": the copy in the
// folder "resources" below the working folder when VT_LOCAL_QRESOURCE is set
// and that copy exists, else the one compiled into the program (":/" + name).
QString localResourcePath(const QString& name);
