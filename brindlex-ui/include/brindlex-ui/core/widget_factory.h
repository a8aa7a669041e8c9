#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QSettings;
class QWidget;

namespace brindlex {

class BrindlexQt;

// The one opener of the machine windows and the make dialogs. It keeps at
// most one control panel for the program and at most one window of each
// machine kind (direct controls, onboard preferences, firmware upload) per
// printer, raising an open window instead of opening a second one. The
// per-printer windows delete themselves when closed; the factory owns none of
// the windows. GUI thread only.
class WidgetFactory : public QObject {
    Q_OBJECT
public:
    explicit WidgetFactory(BrindlexQt& service, QObject* parent = nullptr);
    // Deletes no window.
    ~WidgetFactory() override;

public slots:
    void showControlPanel(QWidget* parent = nullptr);
    // Both run a new make dialog window-modally and return when it has closed.
    void showMakeZazivDialog(const QString& fileToPrint,
                             brindlex::SlicerConfiguration::Extruder extrudersUsedInInputFile,
                             QSettings* const settings,
                             const brindlex::Printer* const defaultMachine,
                             const QString& initialDefaultExportPath, bool allowQuorExport,
                             QWidget* parent = nullptr);
    void showMakeGCodeDialog(const QString& fileToPrint, QSettings* const settings,
                             const brindlex::Printer* const defaultMachine,
                             const QString& initialDefaultExportPath, bool allowQuorExport,
                             QWidget* parent = nullptr);
    // The firmware upload dialog also opens for no printer (it then offers
    // nothing); direct controls need a printer.
    void showFirmwareUploadDialog(brindlex::Printer* p, QWidget* parent = nullptr);
    void showOnboardPreferences(brindlex::Printer* p, QWidget* parent = nullptr);
    void showDirectControls(brindlex::Printer* p, QWidget* parent = nullptr);
    // The destination paths of the exports that have not concluded yet.
    QList<QString> unfinishedExportJobs();

private slots:
    void firmwareUploadDialogDestroyed(QObject* o);
    void onboardPreferencesDestroyed(QObject* o);
    // Forgets the direct controls dialog that went.
    void controlPanelDestroyed(QObject* o);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
