#pragma once

class Application;

// Shows what is new once after an upgrade to a newer major or minor version,
// never on the very first start (`firstRunMessageShown` false: the first-run
// welcome had not been shown before this start), and records the running
// version when it shows it or on that first start.
void showPostUpgradeMessage(Application& app, bool firstRunMessageShown);

// Runs the modal "New in version ..." dialog.
void showWhatsNewDialog();
