#pragma once

#include <brindlex/printer.h>

#include <QMainWindow>

#include <memory>

namespace brindlex {

class BrindlexQt;
class PortListView;

// The control panel: the ports the service sees, what is attached to the
// selected one, Connect and Disconnect, and the buttons that ask for the
// per-printer windows (direct controls, onboard preferences, firmware
// upload). The panel opens none of those itself: it emits a request with the
// selected printer and itself as parent, which the widget factory answers.
// A top-level window with the dialog flag.
class ControlPanel : public QMainWindow {
    Q_OBJECT
public:
    ControlPanel(BrindlexQt& connection, QWidget* parent = nullptr);
    ~ControlPanel() override;

    PortListView& portList() const;

signals:
    void requestDirectControls(Printer* printer, QWidget* parent);
    void requestOnboardPrefs(Printer* printer, QWidget* parent);
    void requestFirmwareUpload(Printer* printer, QWidget* parent);

public slots:
    void connectToPort();
    void disconnectFromPort();
    void showDirectControls();
    void showOnboardPreferences();
    void showFirmwareUpload();
    // Refreshes the labels and buttons from the selected port and printer.
    void sanitize();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
