#pragma once

#include <QDialog>

#include <memory>

class MachineSelection;
class Preferences;

// The program's settings: the display colour of objects per extruder of the
// window's printer, the 3D view's sky box and the sharing of usage
// statistics. Every choice is stored at once; opening the dialog stores
// nothing, and "Close" only closes it. The colour row follows the window's
// printer while the dialog is open: one colour for a one-extruder printer, a
// left and a right one for a two-extruder printer.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Preferences* preferences, MachineSelection* selection, QWidget* parent);
    ~SettingsDialog() override;

private slots:
    void sanitize();
    void dataTrackingChanged(bool enabled);

private:
    class Private;
    std::unique_ptr<Private> d;
};
