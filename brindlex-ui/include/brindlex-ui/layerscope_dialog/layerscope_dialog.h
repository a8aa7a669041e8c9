#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include <viewkit/material.h>

namespace brindlex {

class Printer;

// Shows the toolpath of a sliced G-code file on the printer's plate and asks
// whether to go on with it: the accept button (its text given by the caller)
// accepts, "Cancel" rejects. Up and Down step through the layers, "O"
// switches between perspective and orthographic views. Deletes itself when
// closed; run it with exec().
//
// The make-thing dialog passes three materials (single, right, left
// extruder) and three colours (right, right, left extruder). Without a
// printer the dialog logs an error and does not open: exec() returns
// Rejected at once.
class LayerscopeDialog : public QDialog {
    Q_OBJECT
public:
    LayerscopeDialog(const QString& gcodePath, const Printer* printer,
                     std::vector<Vantrell::Material> materials, std::vector<QColor> colors,
                     const QString& acceptText, QWidget* parent = nullptr);
    ~LayerscopeDialog() override;

    int exec() override;
    void setVisible(bool visible) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
