/*
 * Drives the print dialog for models that still need slicing: it turns the quality buttons,
 * extruder settings and profile choice into one SlicerConfiguration. The quality buttons and the
 * profile box follow each other, the button slots setting the row and profileSelected() setting
 * the button, while most other changes only request a sanitize. Stored settings are loaded at the
 * end of the constructor, once the widgets are built and connected. A click on the main button
 * either goes straight to makeOrExport() or slices to a temporary file, shows a preview and passes
 * that file on when the preview is accepted.
 */
#include "brindlex-ui/make_dialog/make_zaziv_dialog.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/slicer_type.h"
#include "brindlex-ui/layerscope_dialog/layerscope_dialog.h"
#include "brindlex-ui/make_dialog/tessaloom_config.h"
#include "brindlex-ui/profile/built_in_profile_widget.h"
#include "brindlex-ui/profile/create_profile_dialog.h"
#include "brindlex-ui/profile/extruder_label.h"
#include "brindlex-ui/profile/extruder_settings_widget.h"
#include "brindlex-ui/profile/global_profile_directory.h"
#include "brindlex-ui/profile/profile.h"
#include "brindlex-ui/profile/profile_combo_box.h"
#include "brindlex-ui/profile/profile_list_model.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/service/job_watch.h"
#include "brindlex-ui/widgets/collapse_expand_header.h"
#include "brindlex-ui/widgets/color_combo_box.h"
#include "brindlex-ui/widgets/machine_combo_box.h"
#include "util/ui_log.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

namespace {

constexpr int kSpacerHeight = 6;
const char kProfileDocumentation[] = "https://www.vantrell.example/custom-slicer-profiles";

// A range test, so it holds only while the valid materials sit between ABS and PCL in the enum.
// Values outside stand for no choice.
bool isMaterial(Vantrell::Material material) {
    return material >= Vantrell::materialABS && material <= Vantrell::materialPCL;
}

// A real material, or PLA in place of none.
Vantrell::Material orPla(Vantrell::Material material) {
    return isMaterial(material) ? material : Vantrell::materialPLA;
}

QString text(const std::exception& e) { return QString::fromStdString(e.what()); }

}  // namespace

MakeZazivDialog::Spacer::Spacer(int height, QWidget* parent) : QWidget(parent) {
    setMinimumHeight(height);
    // The fixed vertical policy stops the form from stretching the gap when the dialog grows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Widgets and layouts are plain pointers that Qt's parent tree owns; only createDialog is owned
// here.
class MakeZazivDialog::Private {
public:
    // The profile of the current row; a placeholder (a custom profile
    // without folder) when there is none.
    Profile* currentProfile() const {
        ProfileListModel* model = profileBox->profileModel();
        // Looked up anew on each call, so the answer follows the current row. The callers treat
        // the profile as the model's and never delete it.
        return model->profileFromIndex(model->index(profileBox->currentIndex(), 0));
    }

    // Has no default; the constructor body assigns it first. It records the extruders that the
    // input file uses, not those of the printer.
    SlicerConfiguration::Extruder extruder;
    Spacer* spacers[6] = {};
    ExtruderSettingsWidget* extruderSettings = nullptr;
    QHBoxLayout* headerRow = nullptr;
    CollapseExpandHeader* advanced = nullptr;
    ExtruderLabel* extruderLabel = nullptr;
    QLabel* profileLabel = nullptr;
    ProfileComboBox* profileBox = nullptr;
    QLabel* slicerLabel = nullptr;
    QLabel* slicerName = nullptr;
    QStackedWidget* pages = nullptr;
    QLabel* emptyLabels[2] = {};
    BuiltInProfileWidget* builtIn = nullptr;
    QWidget* customPage = nullptr;
    QVBoxLayout* customLayout = nullptr;
    QHBoxLayout* customButtons = nullptr;
    QLabel* help = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* createButton = nullptr;
    QCheckBox* preview = nullptr;
    // Created without a parent argument and held by this pointer, so it goes away when the
    // dialog's private data does.
    std::unique_ptr<CreateProfileDialog> createDialog;
    QSettings* settings = nullptr;
    // Path of the latest preview slice, set in makeOrExportClicked() and read when the slice has
    // ended and again when the preview is accepted.
    QString previewFile;
};

MakeZazivDialog::MakeZazivDialog(BrindlexQt& connection, const QString& fileToPrint,
                                 SlicerConfiguration::Extruder extrudersUsedInInputFile,
                                 QSettings* settings, const Printer* defaultMachine,
                                 const QString& initialDefaultExportPath, bool allowQuorExport,
                                 QWidget* parent)
    : MakeDialog(connection, fileToPrint, settings, defaultMachine, initialDefaultExportPath,
                 allowQuorExport, parent),
      d(std::make_unique<Private>()) {
    d->extruder = extrudersUsedInInputFile;
    d->settings = settings;
    for (Spacer*& spacer : d->spacers) spacer = new Spacer(kSpacerHeight, this);
    d->extruderSettings = new ExtruderSettingsWidget(this);
    d->extruderSettings->setObjectName(QStringLiteral("extruderSettings"));
    d->headerRow = new QHBoxLayout;
    d->advanced = new CollapseExpandHeader(tr("Ad&vanced Options"), this);
    d->advanced->setObjectName(QStringLiteral("advancedHeader"));
    d->extruderLabel = new ExtruderLabel(extrudersUsedInInputFile, this);
    d->extruderLabel->setObjectName(QStringLiteral("extruderLabel"));
    d->profileLabel = new QLabel(tr("Pr&ofile:"), this);
    d->profileBox = new ProfileComboBox(true, false, this);
    d->profileBox->setObjectName(QStringLiteral("profileBox"));
    d->slicerLabel = new QLabel(tr("Slicer:"), this);
    d->slicerName = new QLabel(this);
    d->slicerName->setObjectName(QStringLiteral("slicerNameLabel"));
    d->pages = new QStackedWidget(this);
    d->pages->setObjectName(QStringLiteral("pages"));
    for (QLabel*& label : d->emptyLabels) label = new QLabel(this);
    d->builtIn = new BuiltInProfileWidget(this);
    d->builtIn->setObjectName(QStringLiteral("builtInProfile"));
    d->customPage = new QWidget(this);
    d->customPage->setObjectName(QStringLiteral("customProfilePage"));
    d->customLayout = new QVBoxLayout(d->customPage);
    d->customButtons = new QHBoxLayout;
    d->help = new QLabel(d->customPage);
    d->help->setObjectName(QStringLiteral("customProfileHelp"));
    // updateCustomProfileHelpText() sets HTML with paragraphs and a link here. Because external
    // links are opened by the label itself, no slot is needed for the click.
    d->help->setTextFormat(Qt::RichText);
    d->help->setOpenExternalLinks(true);
    d->deleteButton = new QPushButton(tr("&Delete Profile..."), d->customPage);
    d->deleteButton->setObjectName(QStringLiteral("deleteProfileButton"));
    d->editButton = new QPushButton(tr("Ed&it Profile"), d->customPage);
    d->editButton->setObjectName(QStringLiteral("editProfileButton"));
    d->createButton = new QPushButton(tr("&Create Profile..."), d->customPage);
    d->createButton->setObjectName(QStringLiteral("createProfileButton"));
    d->preview = new QCheckBox(tr("Preview before printing"), this);
    d->preview->setObjectName(QStringLiteral("previewCheckBox"));
    d->createDialog = std::make_unique<CreateProfileDialog>();

    d->profileLabel->setBuddy(d->profileBox);
    d->pages->addWidget(d->builtIn);
    d->pages->addWidget(d->customPage);
    d->customLayout->setContentsMargins(0, 0, 0, 0);
    d->customLayout->addWidget(d->help);
    d->customLayout->addLayout(d->customButtons);
    d->customButtons->setContentsMargins(0, 0, 0, 0);
    d->customButtons->setSpacing(5);
    d->customButtons->addWidget(d->deleteButton);
    d->customButtons->addWidget(d->editButton);
    d->customButtons->addWidget(d->createButton);
    d->headerRow->addWidget(d->advanced, 0);
    d->headerRow->addWidget(d->extruderLabel, 0, Qt::AlignRight);

    QFormLayout* form = formLayout();
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(0);
    // Rows are placed by position, so this index depends on the rows that MakeDialog has already
    // put into the form.
    form->insertRow(1, d->spacers[0]);  // between the mode and the machine rows
    form->addRow(d->spacers[1]);
    form->addRow(d->extruderSettings);
    form->addRow(d->spacers[2]);
    form->addRow(d->headerRow);
    form->addRow(d->spacers[3]);
    form->addRow(d->profileLabel, d->profileBox);
    form->addRow(d->spacers[4]);
    form->addRow(d->slicerLabel, d->slicerName);
    form->addRow(d->spacers[5]);
    form->addRow(d->emptyLabels[0], d->pages);
    form->addRow(d->emptyLabels[1], d->preview);

    // The connections come before the initial quality selection and loadSettings(), so the slots
    // already respond to what those change.
    connect(machineComboBox(), &MachineComboBox::machineSelected, this,
            &MakeZazivDialog::machineSelected);
    connect(d->advanced, &CollapseExpandHeader::toggled, this, &MakeZazivDialog::requestSanitize);
    connect(d->profileBox, &ProfileComboBox::currentProfileChanged, this,
            &MakeZazivDialog::profileSelected);
    connect(d->createButton, &QPushButton::clicked, this, &MakeZazivDialog::createProfile);
    connect(d->builtIn, &BuiltInProfileWidget::createProfileClicked, this,
            &MakeZazivDialog::createProfile);
    connect(d->editButton, &QPushButton::clicked, this, &MakeZazivDialog::editProfile);
    connect(d->deleteButton, &QPushButton::clicked, this, &MakeZazivDialog::deleteProfile);
    // A newly created profile becomes the selected one through the profile box, which in turn
    // leads to profileSelected().
    connect(d->createDialog.get(), &CreateProfileDialog::profileCreated, d->profileBox,
            QOverload<const QDir&>::of(&ProfileComboBox::selectProfile));
    connect(d->extruderSettings, &ExtruderSettingsWidget::leftExtruderMaterialChanged, this,
            &MakeZazivDialog::leftMaterialChanged);
    // The right and the single extruder share one slot, since a single-extruder printer prints
    // with its right extruder.
    connect(d->extruderSettings, &ExtruderSettingsWidget::rightExtruderMaterialChanged, this,
            &MakeZazivDialog::materialChanged);
    connect(d->extruderSettings, &ExtruderSettingsWidget::singleExtruderMaterialChanged, this,
            &MakeZazivDialog::materialChanged);
    connect(d->extruderSettings, &ExtruderSettingsWidget::lowQualityToggled, this,
            &MakeZazivDialog::lowQualityRadioButtonToggled);
    connect(d->extruderSettings, &ExtruderSettingsWidget::mediumQualityToggled, this,
            &MakeZazivDialog::mediumQualityRadioButtonToggled);
    connect(d->extruderSettings, &ExtruderSettingsWidget::highQualityToggled, this,
            &MakeZazivDialog::highQualityRadioButtonToggled);
    connect(d->extruderSettings, &ExtruderSettingsWidget::raftChanged, this,
            &MakeZazivDialog::requestSanitize);
    connect(d->builtIn, &BuiltInProfileWidget::overridednessChanged, d->extruderSettings,
            &ExtruderSettingsWidget::overridednessChanged);

    d->advanced->setToolTip(tr("Show additional settings for the toolpath generator and the bot"));
    d->profileBox->setToolTip(tr("The base profile to use for slicing"));
    d->createButton->setToolTip(tr("Create a new custom slicer profile"));
    d->deleteButton->setToolTip(tr("Delete this custom slicer profile"));
    d->editButton->setToolTip(tr("Edit this custom slicer profile in an external editor"));
    d->slicerName->setToolTip(tr("The slicer this profile uses"));

    // Each selects its preset row of the profile box; Standard stays.
    d->extruderSettings->selectLowQuality();
    d->extruderSettings->selectHighQuality();
    d->extruderSettings->selectMediumQuality();

    // The same two adjustments as machineSelected() makes, applied directly for the printer the
    // dialog opens with.
    if (defaultMachine != nullptr) {
        d->builtIn->setDualExtruder(defaultMachine->numberOfExtruders() > 1);
        d->extruderSettings->sanitizeForBot(defaultMachine->type());
    }
    // Comes after sanitizeForBot(), because loadSettings() reads the materials from the extruder
    // widget, and before sanitize(), which then fits the restored state to the printer.
    loadSettings();
    sanitize();
}

MakeZazivDialog::~MakeZazivDialog() = default;

// Restores the dialog in dependent steps: first the profile, which sets the preset, then the
// materials and options, and last the single slicing values, each falling back to the preset's own
// value when nothing is stored.
void MakeZazivDialog::loadSettings() {
    d->profileBox->selectProfile(setting(SelectedProfile).readString(QString()));
    // Called directly so that the preset is certain to be applied before currentPreset() is read
    // below. A custom profile sets none, and the built-in page then keeps the preset it had.
    profileSelected(*d->currentProfile());

    const Vantrell::Material left = d->extruderSettings->leftMaterial();
    const Vantrell::Material right = d->extruderSettings->rightMaterial();
    const Vantrell::Material single = d->extruderSettings->singleMaterial();
    d->builtIn->setLeftMaterial(left, false);
    d->builtIn->setRightMaterial(right, false);
    d->builtIn->setRightMaterial(single, false);

    // A raft or supports on a particular extruder comes back colour-matched.
    d->extruderSettings->setRaft(setting(Raft).readInt(1) != 0 ? 1 : 0);
    d->extruderSettings->setSupports(setting(Supports).readInt(0) != 0 ? 1 : 0);
    d->advanced->setChecked(setting(Advanced).readBool(false));

    const Printer* machine = machineComboBox()->machine();
    d->builtIn->setHasHeatedPlatform(machine != nullptr && machine->hasHeatedPlatform());

    // defaultConfiguration() hands over a pointer, which is owned here just long enough to copy
    // the values.
    std::unique_ptr<SlicerConfiguration> preset(
        SlicerConfiguration::defaultConfiguration(d->builtIn->currentPreset()));
    SlicerConfiguration c(*preset);
    auto heats = [](Vantrell::Material m) {
        return m == Vantrell::materialABS || m == Vantrell::materialHIPS;
    };
    // The current value doubles as the default of the read. With nothing stored for Shells, for
    // example, c.shells() is written back unchanged; a stored 3 replaces it.
    c.setInfill(setting(Infill).readDouble(c.infill()));
    c.setLayerHeight(setting(LayerHeight).readDouble(c.layerHeight()));
    c.setShells(static_cast<unsigned>(setting(Shells).readInt(static_cast<int>(c.shells()))));
    c.setExtruderTemperature(static_cast<unsigned>(
        setting(ExtruderTemperature).readInt(static_cast<int>(c.extruderTemperature()))));
    // Without a stored choice, the platform is heated as soon as one of the three materials is ABS
    // or HIPS: PLA left with ABS right gives true, PLA throughout gives false.
    c.setHeatPlatform(setting(HeatPlatform).readBool(heats(left) || heats(right) || heats(single)));
    c.setPlatformTemperature(static_cast<unsigned>(
        setting(PlatformTemperature).readInt(static_cast<int>(c.platformTemperature()))));
    c.setPrintSpeed(
        static_cast<unsigned>(setting(ExtrudingSpeed).readInt(static_cast<int>(c.printSpeed()))));
    c.setTravelSpeed(
        static_cast<unsigned>(setting(TravelingSpeed).readInt(static_cast<int>(c.travelSpeed()))));
    // Passed on only now, so the built-in page receives the complete set of values at once.
    d->builtIn->setConfiguration(c);
}

// Brings the widgets in line with the printer and profile. The base class goes first. It can run
// any number of times, as it derives everything from the current state of the widgets.
void MakeZazivDialog::sanitize() {
    MakeDialog::sanitize();
    const Printer* machine = machineComboBox()->machine();
    // No machine counts as one without a heated platform or a second extruder.
    const bool heated = machine != nullptr && machine->hasHeatedPlatform();
    const bool dual = machine != nullptr && machine->numberOfExtruders() == 2;
    d->extruderSettings->setDualExtruder(dual);
    d->builtIn->setHasHeatedPlatform(heated);

    // Raft and supports are locked and set to 0 for a custom profile, because
    // slicerConfiguration() takes neither from the widgets in that case. The 0 is a real change of
    // state, which saveSettings() would store.
    const bool custom = d->currentProfile()->preset() == Profile::OwnSettings;
    d->extruderSettings->setRaftEnabled(!custom);
    d->extruderSettings->setSupportsEnabled(!custom);
    // With a single extruder there is nothing to choose between for raft and supports;
    // slicerConfiguration() uses index 0 for both.
    d->extruderSettings->setUseCheckBoxes(!dual);
    if (custom) {
        d->extruderSettings->setRaft(0);
        d->extruderSettings->setSupports(0);
    }

    // Hides or shows what belongs to the advanced section. The spacers are included, since their
    // minimum height would otherwise leave gaps in the collapsed form.
    const bool advanced = d->advanced->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             d->spacers[3], d->spacers[4], d->spacers[5], d->profileLabel, d->profileBox,
             d->slicerLabel, d->slicerName, d->pages, d->emptyLabels[0], d->emptyLabels[1],
             d->preview}) {
        widget->setVisible(advanced);
    }

    int slicer = 1;
    int preset = Profile::OwnSettings;
    try {
        const Profile* profile = d->currentProfile();
        slicer = static_cast<int>(profile->slicer());
        preset = profile->preset();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogInfo, text(e));
        // Both values are reset together: slicer() may have succeeded before preset() threw, and a
        // half-updated pair would show the name of one profile over the page of another. The
        // fallback leads to the custom page, where the help text can report the error.
        slicer = 1;
        preset = Profile::OwnSettings;
    }
    d->slicerName->setText(slicerToHumanString(static_cast<SlicerConfiguration::Slicer>(slicer)));
    d->pages->setCurrentWidget(preset == Profile::OwnSettings ? d->customPage
                                                              : static_cast<QWidget*>(d->builtIn));
    // Run on every sanitize, as the text depends on the machine as well as on the profile.
    updateCustomProfileHelpText();
    d->extruderLabel->updateForPrinter(machine);
}

// A null printer leaves the last adjustments in place and requests no sanitize.
void MakeZazivDialog::machineSelected(Printer* printer) {
    if (printer == nullptr) return;
    d->builtIn->setDualExtruder(printer->numberOfExtruders() > 1);
    d->extruderSettings->sanitizeForBot(printer->type());
    requestSanitize();
}

// Serves the right and the single extruder. PCL brings up its alert first; exec() blocks, so the
// material reaches the built-in page only after the alert is closed.
void MakeZazivDialog::materialChanged(Vantrell::Material material) {
    if (material == Vantrell::materialPCL) message::MaterialPCLAlert(this, d->settings).exec();
    d->builtIn->setRightMaterial(material, true);
    requestSanitize();
}

// Counterpart of materialChanged() for the left extruder, with the same alert for PCL.
void MakeZazivDialog::leftMaterialChanged(Vantrell::Material material) {
    if (material == Vantrell::materialPCL) message::MaterialPCLAlert(this, d->settings).exec();
    d->builtIn->setLeftMaterial(material, true);
    requestSanitize();
}

// Rows 0, 1 and 2 of the profile box must be the low, standard and high presets, in that order,
// for this slot and the next two. Only switching on counts: when clearQuality() turns a button off
// for a custom profile, the box has to stay on that profile.
void MakeZazivDialog::lowQualityRadioButtonToggled(bool checked) {
    if (checked) d->profileBox->setCurrentIndex(0);
}

void MakeZazivDialog::mediumQualityRadioButtonToggled(bool checked) {
    if (checked) d->profileBox->setCurrentIndex(1);
}

void MakeZazivDialog::highQualityRadioButtonToggled(bool checked) {
    if (checked) d->profileBox->setCurrentIndex(2);
}

// The other half of the link between box and buttons: it sets the quality button and the built-in
// page to match the profile. Selecting a button may come back through the toggle slots, which then
// ask for the row that is already current.
void MakeZazivDialog::profileSelected(const Profile& profile) {
    switch (profile.preset()) {
        case Profile::LowQuality:
            d->extruderSettings->selectLowQuality();
            d->builtIn->setPreset(SlicerConfiguration::LOW_QUALITY);
            break;
        case Profile::StandardQuality:
            d->extruderSettings->selectMediumQuality();
            d->builtIn->setPreset(SlicerConfiguration::MEDIUM_QUALITY);
            break;
        case Profile::HighQuality:
            d->extruderSettings->selectHighQuality();
            d->builtIn->setPreset(SlicerConfiguration::HIGH_QUALITY);
            break;
        case Profile::OwnSettings:
            // A custom profile matches none of the three qualities. The built-in page is left
            // alone and keeps its last preset and values.
            d->extruderSettings->clearQuality();
            break;
        default:
            break;
    }
    requestSanitize();
}

// show() alone does nothing for a window that is already open behind others, so it is also raised
// and activated. The dialog is not modal here; its result arrives through profileCreated.
void MakeZazivDialog::createProfile() {
    d->createDialog->show();
    d->createDialog->raise();
    d->createDialog->activateWindow();
}

void MakeZazivDialog::deleteProfile() {
    try {
        // The name is copied before the question is shown, so what gets deleted is the profile the
        // user was asked about, even if the current row changes meanwhile.
        const QString name = d->currentProfile()->name();
        if (message::ConfirmCustomProfileDelete(name, this).exec() !=
            message::ConfirmCustomProfileDelete::DeleteProfile) {
            return;
        }
        // A fresh model is searched, not the one behind the box, because the folder may have
        // disappeared while the question was open. Finding nothing is reported like a failed
        // deletion.
        ProfileListModel profiles(false, false);
        const Profile* profile = profiles.findCustomProfile(QDir(name));
        if (profile == nullptr) throw std::runtime_error("Profile already deleted");
        // The profile box drops the row when it sees the folder go.
        profile->deleteFromDisk();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
        message::CustomProfileDeleteFailed(this).exec();
    }
}

void MakeZazivDialog::editProfile() {
    try {
        d->currentProfile()->edit();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
        message::CustomProfileEditFailed(this).exec();
    }
}

// This and the two methods below turn no choice into PLA, so their callers get a real material in
// every case. saveSettings() reads the widget directly instead, to be able to tell the two apart.
Vantrell::Material MakeZazivDialog::singleMaterial() {
    return orPla(d->extruderSettings->singleMaterial());
}

Vantrell::Material MakeZazivDialog::leftMaterial() {
    return orPla(d->extruderSettings->leftMaterial());
}

Vantrell::Material MakeZazivDialog::rightMaterial() {
    return orPla(d->extruderSettings->rightMaterial());
}

bool MakeZazivDialog::hasStartEnd() { return false; }

// Two separate sources: a custom profile contributes its path and slicer only, while a preset
// takes the values of the built-in page plus raft and supports from the extruder widget. The
// extruder is set afterwards for both.
SlicerConfiguration MakeZazivDialog::slicerConfiguration() {
    const Profile* profile = d->currentProfile();
    const Printer* machine = machineComboBox()->machine();
    SlicerConfiguration configuration;
    if (profile->preset() == Profile::OwnSettings) {
        configuration.setSlicer(SlicerConfiguration::TESSALOOM);
        // The service reads a copy, so later edits never reach this job.
        configuration.setProfilePath(profile->slicerConfigForService().toStdString());
    } else {
        const ExtruderSettingsWidget& e = *d->extruderSettings;
        configuration = d->builtIn->slicerConfiguration();
        configuration.setRaft(e.raft() != 0);
        configuration.setSupports(e.supports() != 0);
        // Raft and support extruders go by the printer's toolhead index:
        // 0 the right (or only) extruder, 1 the left one.
        if (machine != nullptr && machine->numberOfExtruders() < 2) {
            // With one toolhead, index 0 is the only one there is, whatever the widget last held.
            // With no machine selected the other branch applies and the widget's choice counts.
            configuration.setDefaultSupportExtruder(0);
            configuration.setDefaultRaftExtruder(0);
        } else {
            configuration.setDefaultRaftExtruder(e.raftOnLeftExtruder() ? 1 : 0);
            configuration.setDefaultSupportExtruder(e.supportsOnLeftExtruder() ? 1 : 0);
        }
        configuration.setDoAutoRaft(e.raftColorMatched());
        configuration.setDoAutoSupport(e.supportsColorMatched());
    }
    // Starts from what the input file uses; the test below overrides it. A file laid out for the
    // left extruder therefore prints with the right one on a single-extruder printer.
    configuration.setExtruder(d->extruder);
    // A single-extruder printer always prints with its right extruder.
    if (machine != nullptr && machine->numberOfExtruders() < 2) {
        configuration.setExtruder(SlicerConfiguration::RIGHT);
    }
    return configuration;
}

// Writes the counterparts of what loadSettings() reads, plus the materials. A key added to one of
// the two needs its match in the other, with the same type.
void MakeZazivDialog::saveSettings() {
    MakeDialog::saveSettings();
    const ExtruderSettingsWidget& e = *d->extruderSettings;
    const std::pair<SettingKey, Vantrell::Material> materials[] = {
        {LeftMaterial, e.leftMaterial()},
        {RightMaterial, e.rightMaterial()},
        {SingleMaterial, e.singleMaterial()},
    };
    for (const auto& [key, material] : materials) {
        // Having no material chosen is not stored, so the last real choice under that key
        // survives.
        if (isMaterial(material)) setting(key).writeMaterial(material);
    }
    // Stored as the widget's raw number; loadSettings() reduces it to 0 or 1, so a stored 2 comes
    // back as 1.
    setting(Raft).write(e.raft());
    setting(Supports).write(e.supports());
    setting(Advanced).write(d->advanced->isChecked());
    setting(SelectedProfile).write(d->currentProfile()->name());

    // Taken from the built-in page even when a custom profile is selected, so the preset values
    // are there again next time.
    const SlicerConfiguration c = d->builtIn->slicerConfiguration();
    setting(Infill).write(c.infill());
    setting(LayerHeight).write(c.layerHeight());
    setting(Shells).write(static_cast<int>(c.shells()));
    setting(ExtruderTemperature).write(static_cast<int>(c.extruderTemperature()));
    setting(HeatPlatform).write(c.heatPlatform());
    setting(PlatformTemperature).write(static_cast<int>(c.platformTemperature()));
    setting(ExtrudingSpeed).write(static_cast<int>(c.printSpeed()));
    setting(TravelingSpeed).write(static_cast<int>(c.travelSpeed()));
}

// Last gate before a job: true lets it go ahead, false stops it. Each way to false has either
// shown a message or followed the user's own refusal to upgrade.
bool MakeZazivDialog::finalMakeOrExportCheck() {
    try {
        const Profile* profile = d->currentProfile();
        // Only custom profiles for this slicer have a configuration file with a version to check;
        // others pass at once.
        if (profile->preset() != Profile::OwnSettings ||
            profile->slicer() != SlicerConfiguration::TESSALOOM) {
            return true;
        }
        const QString path =
            QDir(profile->directoryPath()).filePath(QStringLiteral("tessaloom.json"));
        const Json::Value document = readTessaloomConfig(path);
        // The check answers 1 for current, 0 for older and 2 for newer than supported. Any other
        // number is thrown and handled like an unreadable file.
        switch (brindlex().tessaloomConfigVersionCheck(document)) {
            case 1:
                BRINDLEX_UI_LOG(LogInfo, "Up-to-date");
                return true;
            case 0:
                if (message::TessaloomConfigNeedsUpgrade(this).exec() !=
                    message::TessaloomConfigNeedsUpgrade::Upgrade) {
                    return false;
                }
                BRINDLEX_UI_LOG(LogInfo, "Upgrading config");
                // Written back to the same path, so the upgrade replaces the profile's own file
                // and the next check should find it current. If writing throws, the job is
                // stopped.
                writeTessaloomConfig(path, brindlex().upgradeTessaloomConfig(document));
                return true;
            case 2:
                message::TessaloomConfigTooNew(this).exec();
                return false;
            default:
                throw std::runtime_error("Invalid version check value");
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
        message::FailedToStartPrint(this).exec();
    }
    return false;
}

// Having no machine, or a profile that throws when asked, counts as incompatible; the caller gets
// false and never an exception.
bool MakeZazivDialog::isProfileCompatibleWithMachine() {
    try {
        const Printer* machine = machineComboBox()->machine();
        return machine != nullptr && d->currentProfile()->supportsMachine(machine->type());
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogInfo, text(e));
        return false;
    }
}

// Picks one of three texts, the later ones taking precedence: the normal help, then a note that
// the profile does not suit the bot, and finally the error if reading the profile threw.
void MakeZazivDialog::updateCustomProfileHelpText() {
    QString help;
    try {
        const Profile* profile = d->currentProfile();
        if (profile->slicer() == SlicerConfiguration::TESSALOOM) {
            QDir folder = getGlobalProfileDirectory();
            // cd() moves into the profile's folder only when it succeeds, so exists() looks inside
            // that folder. A missing folder and a missing file end in the same error text.
            if (!folder.cd(profile->name()) || !folder.exists(QStringLiteral("tessaloom.json"))) {
                throw std::runtime_error("tessaloom.json not found");
            }
            help = tr("<p>You are using a custom profile.</p><p>Clicking 'Edit Profile' below "
                      "will open this profile's<br/>configuration file in your text editor.</p>") +
                   QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                       .arg(QLatin1String(kProfileDocumentation),
                            tr("See documentation for custom Vantrell Slicer profiles."));
        }
        if (!isProfileCompatibleWithMachine()) {
            help = tr("This custom slicer profile is not valid for<br/>the selected bot.");
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogSpam, text(e));
        // The label renders rich text, so the message is escaped; a name such as <new> in it would
        // otherwise be taken for a tag and vanish.
        help = tr("This custom slicer profile has an error:<br/><br/>Invalid profile: %1")
                   .arg(QString::fromUtf8(e.what()).toHtmlEscaped());
    }
    d->help->setText(help);
}

void MakeZazivDialog::makeOrExportClicked() {
    if (!d->preview->isChecked()) {
        makeOrExport(inputPath());
        return;
    }
    // The name is fixed, so each preview reuses one file in the managed folder, which
    // makeExportOutputPath() empties beforehand.
    d->previewFile = makeExportOutputPath(QStringLiteral("slicedFile.gcode"));
    const int id = startPrintPreviewSlice(d->previewFile);
    // No job was started, so there is nothing to watch, and the button stays enabled for another
    // try.
    if (id == Job::kInvalidID) return;
    // Off while slicing, so that a second click cannot start another slice into the same file.
    mainButton()->setEnabled(false);

    // Connected before the job is set: a job that has already concluded is
    // reported at once.
    auto* watch = new JobWatch(brindlex(), "Slice the file for Print Preview", this);
    connect(watch, &JobWatch::ended, this, &MakeZazivDialog::showPrintPreview);
    // These two outcomes only give the button back. A slice that ended goes to showPrintPreview(),
    // which enables it itself. With the button as context object, Qt drops the connection if the
    // button is destroyed first.
    for (auto over : {&JobWatch::failed, &JobWatch::canceled}) {
        connect(watch, over, mainButton(), [this] { mainButton()->setEnabled(true); });
    }
    for (auto over : {&JobWatch::ended, &JobWatch::failed, &JobWatch::canceled}) {
        // deleteLater() and not delete, since the watch is still emitting its signal when this
        // runs.
        connect(watch, over, watch, &QObject::deleteLater);
    }
    watch->setJobID(id);
}

void MakeZazivDialog::showPrintPreview() {
    // Done before anything that can throw, so a preview that fails to open still leaves the button
    // usable.
    mainButton()->setEnabled(true);
    try {
        auto* preview =
            new LayerscopeDialog(d->previewFile, machineComboBox()->machine(), previewMaterials(),
                                 previewColors(), mainButton()->text(), this);
        // Connected before exec(), which blocks until the preview is closed. Accepting starts the
        // job; rejecting leaves this dialog as it was.
        connect(preview, &QDialog::accepted, this, &MakeZazivDialog::makeSlicedFile);
        preview->exec();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
    }
}

std::vector<Vantrell::Material> MakeZazivDialog::previewMaterials() {
    // The order is single, right, left and must match previewColors() entry by entry.
    return {d->extruderSettings->singleMaterial(), d->extruderSettings->rightMaterial(),
            d->extruderSettings->leftMaterial()};
}

std::vector<QColor> MakeZazivDialog::previewColors() {
    const QColor right =
        setting(RightExtruderColor).readColor(ColorComboBox::colorToQColor(ColorComboBox::White));
    const QColor left =
        setting(LeftExtruderColor).readColor(ColorComboBox::colorToQColor(ColorComboBox::Red));
    // The right colour appears twice because the first entry is the single extruder, which is the
    // right one. With nothing stored, the list is white, white, red.
    return {right, right, left};
}

// Hands on the file that was previewed, so the model is not sliced a second time from inputPath().
void MakeZazivDialog::makeSlicedFile() { makeOrExport(d->previewFile); }

}  // namespace brindlex
