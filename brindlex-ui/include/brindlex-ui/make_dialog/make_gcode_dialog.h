#pragma once

#include <brindlex-ui/make_dialog/make_dialog.h>

#include <brindlex/printer.h>

#include <QString>

#include <memory>

class QSettings;

namespace brindlex {

class BrindlexQt;

// Prints or exports an existing G-code file through the service. The service
// gets a copy of the file in a folder of ours, never the user's file. The
// user may have start and end G-code added, which needs the material (for
// the build plate's heat) and, on a two-extruder printer, the extruder the
// file was made for.
//
// Child objects carry the names "fileLabel", "addStartEnd", "materialLabel",
// "materialBox", "extruderLabel", "extruderBox" and "warningLabel".
class MakeGCodeDialog : public MakeDialog {
    Q_OBJECT
public:
    MakeGCodeDialog(BrindlexQt& connection, const QString& fileToPrint, QSettings* settings,
                    const Printer* defaultMachine, const QString& initialDefaultExportPath,
                    bool allowQuorExport, QWidget* parent = nullptr);
    ~MakeGCodeDialog() override;

    // A copy of the file in a new managed temporary folder; the copy's path,
    // whether or not the copy could be made.
    static QString copyToManagedDir(const QString& path);

    // ABS when chosen, else PLA, for every extruder.
    Vantrell::Material singleMaterial() override;
    Vantrell::Material leftMaterial() override;
    Vantrell::Material rightMaterial() override;
    // The Standard preset with the chosen extruder.
    SlicerConfiguration slicerConfiguration() override;
    // True unless the user asks for start and end G-code to be added.
    bool hasStartEnd() override;

protected:
    void sanitize() override;

private:
    Vantrell::Material material() const;

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
