#pragma once

#include <brindlex/slicer_configuration.h>

class Preferences;
class QWidget;

// The answer to the question what to do with a thing meant for the left
// extruder, or for both, on a one-extruder printer; the codes of the
// question's buttons.
enum MessageIncompatibleExtruderResult : int {
    MessageIncompatibleExtruderCancel = 0,
    MessageIncompatibleExtruderDontConvert = 1,
    MessageIncompatibleExtruderConvert = 2,
};

// Asks about a thing for the left extruder (0) or both (2); the right
// extruder (1) fits every printer and is answered "don't convert" without a
// question, as is any other value (with an error line).
MessageIncompatibleExtruderResult showIncompatibleExtruderMessage(
    const brindlex::SlicerConfiguration::Extruder extruder, QWidget* parent);

// Tells the user that the thing uses dual extrusion (unless they asked not
// to be told again) and opens the help page when they want to learn more.
void showDualExtrusionHelp(Preferences* prefs, QWidget* parent);

// The help pages opened from the program's messages and panels.
extern const char kTutorialUrl[];
extern const char kDualExtrusionHelpUrl[];
