#pragma once

#include <QComboBox>

class Preferences;

// The choice of the 3D view's sky box, "Default" or "Subtle", stored in the
// preferences as soon as the user picks one. A custom sky box (set in the
// settings file only) shows as no choice and stays until the user picks one.
class SkyboxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SkyboxComboBox(Preferences* preferences, QWidget* parent = nullptr);

private slots:
    void slotCurrentIndexChanged(int index);

private:
    Preferences* preferences_;
};
