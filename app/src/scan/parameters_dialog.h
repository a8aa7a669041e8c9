#pragma once

#include <QDialog>

namespace Scan {

class Context;

// "Scan Parameters" (Debug menu): the threshold and exposure the next scans
// use in place of the preset's, while "Override Presets" is checked. Every
// change is written to the context's parameter set at once.
class ParametersDialog : public QDialog {
    Q_OBJECT
public:
    ParametersDialog(Context& context, QWidget* parent);
    ~ParametersDialog() override;
};

}  // namespace Scan
