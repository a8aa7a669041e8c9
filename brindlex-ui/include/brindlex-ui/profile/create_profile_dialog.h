#pragma once

#include <QDialog>
#include <QDir>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brindlex {

class ProfileComboBox;

// Creates a custom profile in the user's profile folder from a built-in or
// custom template. Not modal; the make dialog keeps one and shows it again.
class CreateProfileDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateProfileDialog(QWidget* parent = nullptr);

    ProfileComboBox* templateBox() const { return template_; }
    QLineEdit* nameField() const { return name_; }
    QLabel* slicerLabel() const { return slicer_; }
    QPushButton* createButton() const { return create_; }

public slots:
    void updateEnabledness();
    void updateSlicer();
    // Checks the name, copies the template and, on success, accepts the
    // dialog and announces the new folder. A refused name shows a message and
    // leaves the dialog open; a failed copy is logged.
    void createProfile();

signals:
    void profileCreated(QDir dir);

private:
    ProfileComboBox* template_;
    QLabel* slicer_;
    QLineEdit* name_;
    QPushButton* close_;
    QPushButton* create_;
};

}  // namespace brindlex
