#pragma once

#include <QMenu>

#include <memory>

class MachineSelection;

namespace brindlex {
class BrindlexQt;
class WidgetFactory;
}  // namespace brindlex

// The window's menu of printers: the machine windows of the current printer
// (control panel, firmware upload, onboard preferences) and a submenu that
// chooses the printer, or the printer type, the window works for. It follows
// the connection, printers coming and going and the window's selection.
class PrinterMenu : public QMenu {
    Q_OBJECT
public:
    // Made without a parent: the window keeps it and puts it in its menu bar.
    PrinterMenu(brindlex::BrindlexQt& connection, brindlex::WidgetFactory* factory,
                MachineSelection* selection);
    ~PrinterMenu() override;

    QAction* controlPanelAction() const;
    QAction* onboardPreferencesAction() const;
    QAction* firmwareUploadAction() const;
    // "Type of Vantrell": the connected printers, a separator, then the
    // archetypes of the types not listed above it.
    QMenu* printerTypeMenu() const;

private slots:
    void updateMenuItems();
    void showControlPanel();
    void showOnboardPreferences();
    void showFirmwareUpload();

private:
    void rebuildPrinterTypeMenu();

    class Private;
    std::unique_ptr<Private> d;
};
