#pragma once

#include <firmware/firmware_package.h>

#include <QWidget>

#include <memory>

namespace Vantrell {

// A combo box of firmware packages, sorted by their names, with the newest
// selected. Without packages it shows the disabled item "No firmware found".
class FirmwareComboBox : public QWidget {
    Q_OBJECT
public:
    explicit FirmwareComboBox(QWidget* parent = nullptr);
    ~FirmwareComboBox() override;

    // Appends an item for a copy of the package; the first package added
    // after a clear first removes the placeholder.
    void addPackage(const FirmwarePackage& package);
    void clear();
    // Sorts the items by their text, selects the newest package and, when
    // there is none, shows the placeholder.
    void finishAdding();

    // The package of the current item. Throws std::out_of_range when no item
    // is current and std::runtime_error for the placeholder.
    FirmwarePackage selectedPackage() const;
    // Whether a package is selected.
    bool hasSelection() const;

signals:
    // The current item changed.
    void selectionChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
