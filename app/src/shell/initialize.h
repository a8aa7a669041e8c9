#pragma once

// Start-up steps of the printing program that run before any window exists.

// The first call of main: logs the arguments, the build and the platform,
// extends the plug-in path, initialises the service client library and sets
// the program's names and the INI settings format. Runs before the Qt
// application object exists. Throws what the client library's initialisation
// throws.
void initialize(int argc, char** argv);

// Adds the folder "qtplugins" of the install folder to Qt's library paths,
// logging the list before and after.
void modifyPluginPath();

// Registers the program's compiled-in resources (images, icons, skyboxes).
void initializeResources();
