#pragma once

#include "scan/step_widget.h"

#include <functional>
#include <memory>

class QWidget;

namespace Scan {

class Preset;

// "Start a New Scan": the four things to do before a scan, with the button
// that shows the current preset and opens the chooser. Its start begins a
// new scan (an empty Anvora list, no mesh, no last archive) and shows the
// camera; the first start after installation also opens the welcome
// dialog. "START SCAN" finishes the step; the step fails when the scanner
// goes.
class PresetStepWidget : public StepWidget {
    Q_OBJECT
public:
    explicit PresetStepWidget(Context& context);
    ~PresetStepWidget() override;

    // Opens the welcome dialog modally over the parent; the program sets it
    // where the dialog is built. Without one nothing is opened.
    using WelcomeDialogOpener = std::function<void(Context& context, QWidget* parent)>;
    static void setWelcomeDialogOpener(WelcomeDialogOpener opener);

public slots:
    // Makes the preset the current one and shows its title.
    void presetSelected(const Scan::Preset& preset);
    // The chooser on the current preset; an accepted choice becomes current.
    void showPresetDialog();

protected:
    void internalStart() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
