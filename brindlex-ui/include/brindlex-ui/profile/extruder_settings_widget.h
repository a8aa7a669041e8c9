#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>
#include <viewkit/material.h>

#include <QWidget>

#include <memory>

namespace brindlex {

// The make dialog's choices outside a slicer profile: the material in each
// extruder, the quality preset and raft and supports. It lays itself out for
// a single- or a dual-extruder printer and reports every change.
//
// Child widgets carry object names for the dialog and its tests:
// "singleMaterial", "leftMaterial", "rightMaterial" (and their labels with
// "Label" appended), "lowQuality", "mediumQuality", "highQuality",
// "raftList", "raftCheckBox", "supportsList", "supportsCheckBox",
// "resolutionLabel", "raftLabel", "supportsLabel" and "helpLabel".
class ExtruderSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ExtruderSettingsWidget(QWidget* parent = nullptr);
    ~ExtruderSettingsWidget() override;

    // One material list (single) or the left and right ones with the help
    // text (dual). A new widget starts dual.
    void setDualExtruder(bool dual);
    // Raft and supports as check boxes (true) or as lists (false, the start).
    void setUseCheckBoxes(bool use);
    void setRaftEnabled(bool enabled);
    void setSupportsEnabled(bool enabled);
    // The list's index; the check box is checked when it is not 0.
    void setRaft(int index);
    void setSupports(int index);
    // The list's index when dual, else the check box (0 or 1).
    int raft() const;
    int supports() const;
    // The list shows "Color-Matched" (1) or "Left Extruder" (2).
    bool raftColorMatched() const;
    bool supportsColorMatched() const;
    bool raftOnLeftExtruder() const;
    bool supportsOnLeftExtruder() const;
    Vantrell::Material leftMaterial() const;
    Vantrell::Material rightMaterial() const;
    Vantrell::Material singleMaterial() const;
    // Narrows the single, right and left lists to what the printer prints.
    void sanitizeForBot(Printer::Type type);

    // "&Low (Faster)", "&Standard" or "&High (Slower)", with " *" when the
    // preset was edited; throws std::runtime_error for any other type.
    static QString presetLongName(SlicerConfiguration::Preset type, bool overridden);

public slots:
    void selectLowQuality();
    void selectMediumQuality();
    void selectHighQuality();
    // No quality selected, as for a custom profile.
    void clearQuality();
    // Marks the preset's radio button as edited or not.
    void overridednessChanged(brindlex::SlicerConfiguration::Preset type, bool hasOverrides);
    void raftCheckBoxSlot(bool checked);
    void supportsCheckBoxSlot(bool checked);

signals:
    void leftExtruderMaterialChanged(Vantrell::Material material);
    void rightExtruderMaterialChanged(Vantrell::Material material);
    void singleExtruderMaterialChanged(Vantrell::Material material);
    void lowQualityToggled(bool checked);
    void mediumQualityToggled(bool checked);
    void highQualityToggled(bool checked);
    void raftChanged(int index);
    void supportsChanged(int index);
    // Any choice changed: a toolpath made before no longer matches.
    void resetIsSliced();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
