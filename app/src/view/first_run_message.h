#pragma once

#include "widgets/translucent_panel.h"

#include <memory>

class MachineSelection;

namespace brindlex {
class BrindlexQt;
class MachineComboBox;
}  // namespace brindlex

// The welcome panel of the program's first window on its first run. Without
// a printer that can print it asks which model the user will use; closing
// the panel makes the model chosen there current. It offers the tutorial.
class FirstRunMessage : public TranslucentPanel {
    Q_OBJECT
public:
    FirstRunMessage(brindlex::BrindlexQt& connection, MachineSelection* selection, QWidget* parent);
    ~FirstRunMessage() override;

    // The printer chooser; null when no question was asked.
    brindlex::MachineComboBox* chooser() const;

private slots:
    void tutorialButtonClicked();
    void close();

private:
    class Private;
    std::unique_ptr<Private> d;
};
