/*
 * Builds the print dialog for a ready-made GCode file, handing MakeDialog a path in the managed
 * temporary folder as its input. The start/end check box drives the rest: toggling it requests a
 * sanitize, and sanitize() enables the material and extruder rows only when the box is ticked and
 * the selected printer can use them. The choices are read back through the material methods,
 * slicerConfiguration() and hasStartEnd(), which therefore have to cope with rows that sanitize()
 * has cleared.
 */
#include "brindlex-ui/make_dialog/make_gcode_dialog.h"

#include "brindlex-ui/core/temporary_dir.h"
#include "brindlex-ui/widgets/elided_label.h"
#include "brindlex-ui/widgets/machine_combo_box.h"
#include "brindlex-ui/widgets/material_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>

namespace brindlex {

namespace {

// Makes the first row current when the box has none, or none when it is
// disabled.
void settle(QComboBox* box, bool enabled, int preferredRow) {
    if (!enabled) {
        // Index -1 leaves the box blank, and the earlier choice is not remembered: an extruder box
        // on Left (0) goes to -1 when disabled and comes back on the preferred row, 1.
        box->setCurrentIndex(-1);
    } else if (box->currentIndex() < 0 || box->currentIndex() >= box->count()) {
        box->setCurrentIndex(preferredRow);
    }
}

}  // namespace

// Plain pointers are enough here: each widget is created with the dialog as its parent, so Qt
// deletes it along with the dialog.
class MakeGCodeDialog::Private {
public:
    ElidedLabel* file = nullptr;
    QWidget* spacer = nullptr;
    QCheckBox* addStartEnd = nullptr;
    QLabel* materialLabel = nullptr;
    MaterialComboBox* materialBox = nullptr;
    QLabel* extruderLabel = nullptr;
    QComboBox* extruderBox = nullptr;
    QLabel* warning = nullptr;
};

QString MakeGCodeDialog::copyToManagedDir(const QString& path) {
    const QString copy = TemporaryDir::managedDir().absoluteFilePath(QFileInfo(path).fileName());
    QFile::copy(path, copy);
    return copy;
}

MakeGCodeDialog::MakeGCodeDialog(BrindlexQt& connection, const QString& fileToPrint,
                                 QSettings* settings, const Printer* defaultMachine,
                                 const QString& initialDefaultExportPath, bool allowQuorExport,
                                 QWidget* parent)
    : MakeDialog(connection, copyToManagedDir(fileToPrint), settings, defaultMachine,
                 initialDefaultExportPath, allowQuorExport, parent),
      d(std::make_unique<Private>()) {
    // Shows the path the user picked, not the managed one that MakeDialog works with.
    d->file = new ElidedLabel(fileToPrint, this);
    d->file->setObjectName(QStringLiteral("fileLabel"));
    d->spacer = new QWidget(this);
    d->addStartEnd = new QCheckBox(tr("Add start/end GCode"), this);
    d->addStartEnd->setObjectName(QStringLiteral("addStartEnd"));
    d->materialLabel = new QLabel(QStringLiteral("M&aterial:"), this);
    d->materialLabel->setObjectName(QStringLiteral("materialLabel"));
    d->materialBox = new MaterialComboBox(this);
    d->materialBox->setObjectName(QStringLiteral("materialBox"));
    d->extruderLabel = new QLabel(tr("Extruder:"), this);
    d->extruderLabel->setObjectName(QStringLiteral("extruderLabel"));
    d->extruderBox = new QComboBox(this);
    d->extruderBox->setObjectName(QStringLiteral("extruderBox"));
    d->warning = new QLabel(
        tr("Warning: always select the same extruder that the GCode file was created with."), this);
    d->warning->setObjectName(QStringLiteral("warningLabel"));

    // The buddy lets the mnemonic in the label's text move the keyboard focus to the box.
    d->materialLabel->setBuddy(d->materialBox);
    d->extruderLabel->setBuddy(d->extruderBox);
    d->warning->setWordWrap(true);
    // The order of these rows is a contract with slicerConfiguration(), which switches on the bare
    // index: 0 left, 1 right, 2 both.
    d->extruderBox->addItem(tr("Left"));
    d->extruderBox->addItem(tr("Right"));
    d->extruderBox->addItem(tr("Dual"));
    d->extruderBox->setCurrentIndex(1);

    QFormLayout* form = formLayout();
    form->addRow(tr("File:"), d->file);
    form->addRow(d->spacer);
    form->addRow(QString(), d->addStartEnd);
    form->addRow(d->materialLabel, d->materialBox);
    form->addRow(d->extruderLabel, d->extruderBox);
    form->addRow(QString(), d->warning);

    connect(d->addStartEnd, &QCheckBox::toggled, this, &MakeGCodeDialog::requestSanitize);

    d->addStartEnd->setToolTip(
        tr("Add initialization GCode (not needed for GCode created by Loomstead)"));
    d->materialBox->setToolTip(tr("If ABS is selected, heats the build platform"));
    d->extruderBox->setToolTip(tr("For a dual-extruder bot, set which extruder(s) to heat"));

    sanitize();
}

MakeGCodeDialog::~MakeGCodeDialog() = default;

// Two-way on purpose: whatever is not ABS, including a box cleared by sanitize(), counts as PLA.
Vantrell::Material MakeGCodeDialog::material() const {
    return d->materialBox->material() == Vantrell::materialABS ? Vantrell::materialABS
                                                               : Vantrell::materialPLA;
}

// One box serves every extruder, so the three answers are always equal.
Vantrell::Material MakeGCodeDialog::singleMaterial() { return material(); }
Vantrell::Material MakeGCodeDialog::leftMaterial() { return material(); }
Vantrell::Material MakeGCodeDialog::rightMaterial() { return material(); }

SlicerConfiguration MakeGCodeDialog::slicerConfiguration() {
    std::unique_ptr<SlicerConfiguration> standard(
        SlicerConfiguration::defaultConfiguration(SlicerConfiguration::MEDIUM_QUALITY));
    SlicerConfiguration configuration(*standard);
    switch (d->extruderBox->currentIndex()) {
        case 0:
            configuration.setExtruder(SlicerConfiguration::LEFT);
            break;
        case 1:
            configuration.setExtruder(SlicerConfiguration::RIGHT);
            break;
        case 2:
            configuration.setExtruder(SlicerConfiguration::BOTH);
            break;
        // Index -1, a row disabled by sanitize(), lands here and keeps the extruder of the default
        // configuration.
        default:
            break;
    }
    return configuration;
}

// Inverted: ticking the box asks for start/end code to be added, which means that the file has
// none of its own.
bool MakeGCodeDialog::hasStartEnd() { return !d->addStartEnd->isChecked(); }

void MakeGCodeDialog::sanitize() {
    MakeDialog::sanitize();
    const Printer* machine = machineComboBox()->machine();
    // With no machine selected, both capabilities count as absent and both rows end up disabled.
    const bool dual = machine != nullptr && machine->numberOfExtruders() > 1;
    const bool heated = machine != nullptr && machine->hasHeatedPlatform();
    const bool add = d->addStartEnd->isChecked();

    const bool materialEnabled = add && heated;
    d->materialLabel->setEnabled(materialEnabled);
    d->materialBox->setEnabled(materialEnabled);
    settle(d->materialBox, materialEnabled, Vantrell::materialPLA);

    const bool extruderEnabled = add && dual;
    d->extruderLabel->setEnabled(extruderEnabled);
    d->extruderBox->setEnabled(extruderEnabled);
    d->warning->setEnabled(extruderEnabled);
    settle(d->extruderBox, extruderEnabled, 1);
}

}  // namespace brindlex
