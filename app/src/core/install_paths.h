#pragma once

#include <QString>
#include <QStringList>

// Where the program's installed files are.

// The install folder: the "InstallPath" of the machine-wide settings (group
// "Vantrell", else "Wow6432Node/Vantrell") with "Loomstead" added; without
// one, the default install folder (a line says so in the log).
QString installPath();

// The folder of the installed resources: the install folder.
QString resourcesDirectory();

// The absolute paths of the existing entries called `name`, first in the
// resources folder, then in the folder "resources" beside the program's
// folder: none, one or both.
QStringList resourcePaths(const QString& name);
