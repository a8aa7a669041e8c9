#pragma once

#include <brindlex-ui/make_dialog/make_dialog.h>

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>
#include <viewkit/material.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QSettings;

namespace brindlex {

class BrindlexQt;
class Profile;

// Prints or exports a thing file through the service: the materials, the
// quality preset, raft and supports, and under "Advanced Options" the slicer
// profile (a quality preset with editable values, or a custom profile of the
// user's profile folder) and a preview of the sliced toolpath before the job
// is started. The user's choices are kept in the "make_dialog" settings,
// written whenever a job is about to start.
//
// Child objects carry the names "extruderSettings", "advancedHeader",
// "extruderLabel", "profileBox", "slicerNameLabel", "pages",
// "builtInProfile", "customProfilePage", "customProfileHelp", "deleteProfileButton",
// "editProfileButton", "createProfileButton" and "previewCheckBox".
class MakeZazivDialog : public MakeDialog {
    Q_OBJECT
public:
    // A fixed-height gap between two form rows.
    class Spacer : public QWidget {
    public:
        explicit Spacer(int height, QWidget* parent = nullptr);
    };

    // `extrudersUsedInInputFile` is the extruder the file prints with (both
    // for a two-material file).
    MakeZazivDialog(BrindlexQt& connection, const QString& fileToPrint,
                    SlicerConfiguration::Extruder extrudersUsedInInputFile, QSettings* settings,
                    const Printer* defaultMachine, const QString& initialDefaultExportPath,
                    bool allowQuorExport, QWidget* parent = nullptr);
    ~MakeZazivDialog() override;

    // Restores the user's choices from the settings.
    void loadSettings();
    // What the toolpath preview shows: the single, right and left material,
    // and the right, right and left extruder colours.
    std::vector<Vantrell::Material> previewMaterials();
    std::vector<QColor> previewColors();
    // Makes or exports the file of the last preview.
    void makeSlicedFile();
    bool isProfileCompatibleWithMachine();
    void updateCustomProfileHelpText();

    Vantrell::Material singleMaterial() override;
    Vantrell::Material leftMaterial() override;
    Vantrell::Material rightMaterial() override;
    SlicerConfiguration slicerConfiguration() override;
    bool hasStartEnd() override;

public slots:
    void machineSelected(Printer* printer);
    void materialChanged(Vantrell::Material material);
    void leftMaterialChanged(Vantrell::Material material);
    void lowQualityRadioButtonToggled(bool checked);
    void mediumQualityRadioButtonToggled(bool checked);
    void highQualityRadioButtonToggled(bool checked);
    void profileSelected(const Profile& profile);
    void createProfile();
    void deleteProfile();
    void editProfile();
    void showPrintPreview();

protected:
    void saveSettings() override;
    // A custom profile's slicer settings must suit the service's slicer; an
    // older one may be upgraded in place.
    bool finalMakeOrExportCheck() override;
    void sanitize() override;
    void makeOrExportClicked() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
