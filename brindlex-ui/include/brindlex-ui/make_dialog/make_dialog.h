#pragma once

#include <brindlex-ui/make_dialog/make_jobs.h>
#include <brindlex-ui/make_dialog/setting.h>

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>
#include <viewkit/material.h>

#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QFormLayout;
class QPushButton;
class QRadioButton;
class QSettings;

namespace brindlex {

class BrindlexQt;
class MachineComboBox;

// The base of the dialogs that hand a file to the service: make it now on an
// attached printer, or export a toolpath file (x3g, s3g or gcode) for a
// printer or printer model. The export goes into a folder of ours and the
// export job mover places it at the chosen path when the job ends.
//
// Subclasses give the materials, the slicer configuration and the
// start/end G-code flag, may add a final check, and add their rows to the
// form. Changes of the widgets and of the service's printers ask for a
// sanitize() run, which comes later from the event loop. A make dialog
// deletes itself when it is closed.
//
// Child objects carry the names "makeItNow", "exportToFile", "machineLabel",
// "machineBox", "mainButton" and "cancelButton".
class MakeDialog : public QDialog {
    Q_OBJECT
public:
    // The dialogs' persistent settings, in the order the dialog holds them.
    enum SettingKey : int {
        Advanced,
        Raft,
        Supports,
        LastExportDir,
        ExportFilterString,
        PrinterName,
        LeftMaterial,
        SingleMaterial,
        RightMaterial,
        SelectedProfile,
        Infill,
        LayerHeight,
        Shells,
        ExtruderTemperature,
        HeatPlatform,
        PlatformTemperature,
        ExtrudingSpeed,
        TravelingSpeed,
        RightExtruderColor,
        LeftExtruderColor,
        SettingCount
    };
    // The key of a setting in the store.
    static QString settingKey(SettingKey key);

    // `printer` (may be null) preselects the machine; `defaultExportDir` is
    // proposed for exports until the user chose a folder;
    // `showQuorArchetypes` lets the machine box offer the older
    // single-extruder model's archetypes. A null `settings` throws
    // std::logic_error.
    MakeDialog(BrindlexQt& brindlex, const QString& inputPath, QSettings* settings,
               const Printer* printer, const QString& defaultExportDir, bool showQuorArchetypes,
               QWidget* parent = nullptr);
    ~MakeDialog() override;

    // Makes or exports `inputPath` as the mode says; the dialog closes when a
    // job was handed to the service and stays open otherwise.
    void makeOrExport(const QString& inputPath);
    // Slices the input into `outputPath` for a preview; the job id, or
    // Job::kInvalidID when no job was started (the user has been told).
    int startPrintPreviewSlice(const QString& outputPath);
    // Right then left material for two extruders, else the single one.
    std::vector<std::string> materialIdentifiers(bool dual);

    MachineComboBox* machineComboBox() const;
    QFormLayout* formLayout() const;
    QPushButton* mainButton() const;
    QRadioButton* makeItNowButton() const;
    QRadioButton* exportToFileButton() const;
    const Setting& setting(SettingKey key) const;
    BrindlexQt& brindlex() const;
    const QString& inputPath() const;

    virtual Vantrell::Material singleMaterial() = 0;
    virtual Vantrell::Material leftMaterial() = 0;
    virtual Vantrell::Material rightMaterial() = 0;
    virtual SlicerConfiguration slicerConfiguration() = 0;
    // Whether the input carries its own start and end G-code.
    virtual bool hasStartEnd() = 0;

public slots:
    // Asks for sanitize() to run later from the event loop.
    void requestSanitize();

protected:
    // Stores the chosen machine's name.
    virtual void saveSettings();
    // The last word before the service is called; shows its own messages.
    virtual bool finalMakeOrExportCheck();
    // Brings the widgets in line with the mode and the service's printers.
    virtual void sanitize();
    // The main button's action.
    virtual void makeOrExportClicked();

    bool event(QEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
