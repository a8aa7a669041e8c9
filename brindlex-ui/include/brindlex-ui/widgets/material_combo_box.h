#pragma once

#include <brindlex/printer.h>
#include <viewkit/material.h>

#include <QComboBox>

namespace brindlex {

// The four filament materials, in the material enum's order; a printer model
// greys out the ones it cannot print.
class MaterialComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit MaterialComboBox(QWidget* parent = nullptr);

    // The current row as a material; materialUnknown without one.
    Vantrell::Material material() const;

public slots:
    // Makes the material's row current; any other value leaves no row current.
    void select(Vantrell::Material material);
    // Refills the rows and greys out what the printer model cannot print,
    // making its usual material current.
    void sanitizeForBot(brindlex::Printer::Type type);

signals:
    // The new current row as a material (-1 while there is none).
    void materialChanged(Vantrell::Material material);

private slots:
    void indexChanged(int index);

private:
    void fill();
};

}  // namespace brindlex
