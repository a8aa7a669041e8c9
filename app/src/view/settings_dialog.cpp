/*
 * Builds the settings dialog and stores colour and usage statistics choices in the preferences as
 * they are made, so closing it has nothing left to save. Widgets for one and for two extruders
 * exist side by side; sanitize() shows the set that fits the selection and loads the stored
 * colours into all of them. It runs once while the dialog is built and again when the selection
 * reports another machine type or extrusion mode.
 */
#include "view/settings_dialog.h"

#include "core/preferences.h"
#include "model/machine_selection.h"
#include "view/extruder_widget.h"
#include "view/skybox_combo_box.h"

#include <brindlex-ui/widgets/color_combo_box.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

class SettingsDialog::Private {
public:
    Private(Preferences* preferences, MachineSelection* selection, QDialog* owner)
        : preferences(preferences),
          selection(selection),
          layout(owner),
          colorGroup(SettingsDialog::tr("Object Display Color"), owner),
          colorLayout(&colorGroup),
          explanation(SettingsDialog::tr("This is the color your objects will appear in "
                                         "Loomstead. Set it to match your printer's filament."),
                      &colorGroup),
          single(QString(), &colorGroup),
          right(SettingsDialog::tr("Right Extruder:"), &colorGroup),
          left(SettingsDialog::tr("Left Extruder:"), &colorGroup),
          skyboxGroup(SettingsDialog::tr("Skybox"), owner),
          skyboxLayout(&skyboxGroup),
          skybox(preferences, &skyboxGroup),
          dataTracking(SettingsDialog::tr("Share my usage statistics to help improve Loomstead"),
                       owner),
          close(SettingsDialog::tr("&Close"), owner) {}

    Preferences* preferences;
    MachineSelection* selection;
    // The order from here on matters. Members are destroyed last to first, so each child goes
    // before the group box or layout that is its parent; a parent going first would delete an
    // object that was not made with new. The initialisers also pass the address of groups declared
    // earlier.
    QVBoxLayout layout;
    QGroupBox colorGroup;
    QVBoxLayout colorLayout;
    QLabel explanation;
    // Without a parent until the constructor adds it to colorLayout.
    QHBoxLayout colorRow;
    // Used with one extruder; it has no label and shares the right extruder's colour.
    ExtruderWidget single;
    ExtruderWidget right;
    ExtruderWidget left;
    QGroupBox skyboxGroup;
    QVBoxLayout skyboxLayout;
    SkyboxComboBox skybox;
    QCheckBox dataTracking;
    QPushButton close;
};

SettingsDialog::SettingsDialog(Preferences* preferences, MachineSelection* selection,
                               QWidget* parent)
    : QDialog(parent), d(new Private(preferences, selection, this)) {
    setWindowTitle(tr("Loomstead Settings"));

    d->explanation.setWordWrap(true);
    d->colorRow.setContentsMargins(0, 0, 0, 0);
    d->colorLayout.addLayout(&d->colorRow);
    d->colorLayout.addWidget(&d->explanation);

    d->skyboxLayout.addWidget(&d->skybox);

    // Set before toggled is connected, so the value just read is not written back.
    d->dataTracking.setChecked(preferences->dataTracking());
    d->layout.addWidget(&d->colorGroup);
    d->layout.addWidget(&d->skyboxGroup);
    d->layout.addWidget(&d->dataTracking);
    d->layout.addWidget(&d->close, 0, Qt::AlignLeft);
    // Ties the dialog to its size hint, so it grows and shrinks when sanitize() swaps the colour
    // widgets, and the user cannot resize it.
    d->layout.setSizeConstraint(QLayout::SetFixedSize);

    // Before the wiring, so that opening the dialog stores nothing.
    sanitize();

    connect(&d->close, &QPushButton::clicked, this, &QDialog::accept);
    connect(selection, &MachineSelection::dualExtrusionUIToggled, this, &SettingsDialog::sanitize);
    connect(selection, &MachineSelection::machineTypeChanged, this, &SettingsDialog::sanitize);
    connect(&d->left, &ExtruderWidget::colorChanged, preferences,
            &Preferences::setLeftExtruderColor);
    connect(&d->right, &ExtruderWidget::colorChanged, preferences,
            &Preferences::setRightExtruderColor);
    // The single extruder has no setting of its own: its colour is stored as the right one, and a
    // later switch to two extruders shows it there.
    connect(&d->single, &ExtruderWidget::colorChanged, preferences,
            &Preferences::setRightExtruderColor);
    connect(&d->dataTracking, &QCheckBox::toggled, this, &SettingsDialog::dataTrackingChanged);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::sanitize() {
    // All three are taken out first, so repeated calls neither add a widget twice nor change the
    // order. Removing one that is not in the row does nothing. Hiding is needed as well, because a
    // widget outside the layout remains a visible child of the group box.
    for (ExtruderWidget* widget : {&d->single, &d->right, &d->left}) {
        d->colorRow.removeWidget(widget);
        widget->hide();
    }
    if (d->selection->dualExtrusionUI()) {
        // Left is added before right, so the row shows them in that order.
        d->colorRow.addWidget(&d->left);
        d->colorRow.addWidget(&d->right);
        d->left.show();
        d->right.show();
    } else {
        d->colorRow.addWidget(&d->single);
        d->single.show();
    }
    // Hidden widgets get their colour too, so all three match the preferences after each call.
    const QColor right = d->preferences->rightExtruderColor();
    d->single.colorComboBox()->selectColor(right);
    d->right.colorComboBox()->selectColor(right);
    d->left.colorComboBox()->selectColor(d->preferences->leftExtruderColor());
}

// Stored at once, without waiting for the Close button.
void SettingsDialog::dataTrackingChanged(bool enabled) { d->preferences->setDataTracking(enabled); }
