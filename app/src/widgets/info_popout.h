#pragma once

#include "widgets/popout.h"

#include <memory>

class MachineSelection;
class Preferences;
class Scene;

// What is selected (a count or the part's name) and the extruder that
// prints it, which can be changed for the whole selection at once; a mixed
// selection shows "Multiple". The swatches show the extruders' colours.
class InfoPopout : public Popout {
    Q_OBJECT
public:
    // None of the pointers is owned.
    InfoPopout(Scene* scene, MachineSelection* machineSelection, Preferences* preferences,
               QWidget* parent);
    ~InfoPopout() override;

public slots:
    void selectionUpdated();
    void updateColors();
    // Puts the selection on the extruder of the combo's entry; "Nothing
    // Selected" and "Multiple" change nothing.
    void setExtruder(int index);

private:
    void updateExtruderCombo();
    void updateCountLabel();

    class Private;
    std::unique_ptr<Private> d;
};
