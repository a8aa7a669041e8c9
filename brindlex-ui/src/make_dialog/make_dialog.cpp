/*
 * Lets the user choose a printer and either print the input at once or export it to a file. The
 * two radio buttons hold the mode; sanitize() makes the printer list, the label and the main
 * button follow it. Changes of mode, printer or connection do not call sanitize() directly but
 * post an event through requestSanitize(), which event() picks up. The main button leads to
 * makeOrExport(), which checks the conditions, saves the settings, gathers materials and slicer
 * configuration and starts the job. startPrintPreviewSlice() uses the same inputs but leaves the
 * dialog open.
 */
#include "brindlex-ui/make_dialog/make_dialog.h"

#include "brindlex-ui/core/file_chooser.h"
#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/make_dialog/length_validator.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/widgets/machine_combo_box.h"
#include "util/ui_log.h"

#include <brindlex/json_rpc_exception.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

namespace {

// Indexed by MakeDialog::SettingKey, so the order here must match that enum; an entry left out
// would shift those after it and leave a null pointer at the end. The strings are the names under
// which values are stored: changing one loses what users have saved.
const char* const kSettingKeys[MakeDialog::SettingCount] = {
    "make_dialog/advanced",
    "make_dialog/raft",
    "make_dialog/supports",
    "make_dialog/lastExportDir",
    "make_dialog/exportFilterString",
    "make_dialog/printer",
    "make_dialog/left_material",
    "make_dialog/single_material",
    "make_dialog/right_material",
    "make_dialog/selectedProfile",
    "make_dialog/infill",
    "make_dialog/layerHeight",
    "make_dialog/shells",
    "make_dialog/extruderTemperature",
    "make_dialog/heatPlatform",
    "make_dialog/platformTemperature",
    "make_dialog/extrudingSpeed",
    "make_dialog/travelingSpeed",
    "rightExtruderColor",
    "leftExtruderColor",
};

// One event type for the sanitize requests of every make dialog.
int sanitizeEventType() {
    // A static local, so the type is registered once and later calls return the same number.
    static const int type = QEvent::registerEventType();
    return type;
}

// Keeps the order of kSettingKeys, so that setting() can use a key as the index.
std::vector<Setting> makeSettings(QSettings* store) {
    std::vector<Setting> settings;
    settings.reserve(MakeDialog::SettingCount);
    for (const char* key : kSettingKeys) settings.emplace_back(store, QLatin1String(key));
    return settings;
}

QString text(const std::exception& e) { return QString::fromStdString(e.what()); }

}  // namespace

class MakeDialog::Private {
public:
    // The service is held by reference and must outlive the dialog.
    Private(BrindlexQt& brindlex, const QString& inputPath, QSettings* store,
            const QString& defaultExportDir)
        : brindlex(brindlex),
          inputPath(inputPath),
          settings(makeSettings(store)),
          defaultExportDir(defaultExportDir) {}

    // The mode is read from the radio buttons each time and stored nowhere else, so it cannot
    // disagree with what the user sees.
    bool makeMode() const { return makeItNow->isChecked(); }
    bool exportMode() const { return exportToFile->isChecked(); }
    // The service's error as the user sees it.
    void showFailure(const JsonRpcException& e, QWidget* parent) const;

    BrindlexQt& brindlex;
    const QString inputPath;
    const std::vector<Setting> settings;
    QPushButton* mainButton = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QFrame* frame = nullptr;
    QFormLayout* form = nullptr;
    QHBoxLayout* modeRow = nullptr;
    QButtonGroup* modeGroup = nullptr;
    QRadioButton* makeItNow = nullptr;
    QRadioButton* exportToFile = nullptr;
    QLabel* machineLabel = nullptr;
    MachineComboBox* machineBox = nullptr;
    QHBoxLayout* bottomRow = nullptr;
    QPushButton* cancel = nullptr;
    // Where the file chooser starts as long as no export folder has been saved.
    const QString defaultExportDir;
};

// The text of the exception goes to the log alone; the user gets one of two fixed messages,
// depending on the error's name.
void MakeDialog::Private::showFailure(const JsonRpcException& e, QWidget* parent) const {
    BRINDLEX_UI_LOG(LogError, text(e));
    const Json::Value& data = e.data();
    // The type is tested before the lookup because a Json::Value that is neither an object nor
    // null does not allow access by name. A missing "name" yields a null value, which is not a
    // string, and so counts as a general error.
    const bool busy = data.isObject() && data["name"].isString() &&
                      data["name"].asString() == "PrintQueuedException";
    if (busy) {
        message::PrinterIsBusy(parent).exec();
    } else {
        message::GenericBrindlexError(parent).exec();
    }
}

QString MakeDialog::settingKey(SettingKey key) { return QLatin1String(kSettingKeys[key]); }

// Builds the widgets, applies the given printer, connects the signals and brings everything in
// line with one direct sanitize(). Without a printer the dialog starts in make mode, which
// sanitize() still changes to export when there is no physical machine.
MakeDialog::MakeDialog(BrindlexQt& brindlex, const QString& inputPath, QSettings* settings,
                       const Printer* printer, const QString& defaultExportDir,
                       bool showQuorArchetypes, QWidget* parent)
    : QDialog(parent),
      d(std::make_unique<Private>(brindlex, inputPath, settings, defaultExportDir)) {
    BRINDLEX_UI_LOG(LogInfo, "Starting MakeDialog construction");
    sanitizeEventType();

    d->mainButton = new QPushButton(this);
    d->mainButton->setObjectName(QStringLiteral("mainButton"));
    d->outerLayout = new QVBoxLayout(this);
    d->frame = new QFrame(this);
    d->frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    d->form = new QFormLayout(d->frame);
    d->modeRow = new QHBoxLayout;
    d->modeGroup = new QButtonGroup(this);
    d->modeGroup->setExclusive(true);
    d->makeItNow = new QRadioButton(tr("Ma&ke It Now"), this);
    d->makeItNow->setObjectName(QStringLiteral("makeItNow"));
    d->exportToFile = new QRadioButton(tr("E&xport to a File"), this);
    d->exportToFile->setObjectName(QStringLiteral("exportToFile"));
    d->machineLabel = new QLabel(this);
    d->machineLabel->setObjectName(QStringLiteral("machineLabel"));
    d->machineBox = new MachineComboBox(brindlex, this);
    d->machineBox->setObjectName(QStringLiteral("machineBox"));
    d->bottomRow = new QHBoxLayout;
    d->cancel = new QPushButton(tr("Cancel"), this);
    d->cancel->setObjectName(QStringLiteral("cancelButton"));

    d->modeRow->addWidget(d->makeItNow);
    d->modeRow->addSpacing(12);
    d->modeRow->addWidget(d->exportToFile);
    d->modeGroup->addButton(d->makeItNow);
    d->modeGroup->addButton(d->exportToFile);
    d->makeItNow->setChecked(true);

    // The buddy lets the mnemonic in the label's text, the E in both English texts set by
    // sanitize(), move the focus to the printer box.
    d->machineLabel->setBuddy(d->machineBox);
    d->machineBox->setShowQuorArchetypes(showQuorArchetypes);
    if (printer != nullptr) {
        // Done before select(), so that the box already lists archetypes when the given printer is
        // one.
        d->machineBox->toggleArchetypes(!printer->canPrint());
        d->machineBox->select(const_cast<Printer*>(printer));
        // Asks the box what it really holds instead of relying on the argument: if nothing is
        // selected, or the selection cannot print, the dialog starts in export mode.
        const Printer* current = d->machineBox->machine();
        if (current != nullptr && current->canPrint()) {
            d->makeItNow->setChecked(true);
        } else {
            d->exportToFile->setChecked(true);
        }
    }

    d->form->addRow(tr("I want to:"), d->modeRow);
    d->form->addRow(d->machineLabel, d->machineBox);

    d->mainButton->setAutoDefault(true);
    d->mainButton->setDefault(true);
    d->mainButton->setFocus(Qt::OtherFocusReason);

    d->bottomRow->addWidget(d->cancel, 0, Qt::AlignLeft);
    d->bottomRow->addWidget(d->mainButton, 0, Qt::AlignRight);

    // Ties the dialog to its size hint, so it grows or shrinks by itself when texts change or rows
    // are added through formLayout().
    d->outerLayout->setSizeConstraint(QLayout::SetFixedSize);
    d->outerLayout->addWidget(d->frame);
    d->outerLayout->addLayout(d->bottomRow);
    setAttribute(Qt::WA_DeleteOnClose);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(QStringLiteral(" "));

    // Connected after the initial choice above, which therefore posts no requests; the direct call
    // at the end of the constructor covers it.
    connect(d->makeItNow, &QRadioButton::toggled, this, &MakeDialog::requestSanitize);
    connect(d->exportToFile, &QRadioButton::toggled, this, &MakeDialog::requestSanitize);
    connect(d->machineBox, &MachineComboBox::machineSelected, this, &MakeDialog::requestSanitize);
    connect(d->cancel, &QPushButton::clicked, this, &MakeDialog::reject);
    connect(d->mainButton, &QPushButton::clicked, this, &MakeDialog::makeOrExportClicked);
    connect(&brindlex, &BrindlexQt::connected, this, &MakeDialog::requestSanitize);
    connect(&brindlex, &BrindlexQt::disconnected, this, &MakeDialog::requestSanitize);
    connect(&brindlex, &BrindlexQt::printerAdded, this, &MakeDialog::requestSanitize);
    connect(&brindlex, &BrindlexQt::printerRemoved, this, &MakeDialog::requestSanitize);

    d->makeItNow->setToolTip(tr("Begin making when the \"Make It!\" button is pressed"));
    d->exportToFile->setToolTip(tr("Export to a file to make via SD card"));
    d->machineBox->setToolTip(tr("The machine to build with"));

    // The qualified name keeps the call in this class: parts that a subclass adds do not exist yet
    // while this constructor runs.
    MakeDialog::sanitize();
    BRINDLEX_UI_LOG(LogInfo, "MakeDialog construction finished");
}

MakeDialog::~MakeDialog() { BRINDLEX_UI_LOG(LogSpam, "MakeDialog destructor"); }

// The widgets handed out here remain the dialog's property; callers may change them but must not
// delete them.
MachineComboBox* MakeDialog::machineComboBox() const { return d->machineBox; }
QFormLayout* MakeDialog::formLayout() const { return d->form; }
QPushButton* MakeDialog::mainButton() const { return d->mainButton; }
QRadioButton* MakeDialog::makeItNowButton() const { return d->makeItNow; }
QRadioButton* MakeDialog::exportToFileButton() const { return d->exportToFile; }
// The index is checked: a key outside the table throws std::out_of_range.
const Setting& MakeDialog::setting(SettingKey key) const { return d->settings.at(key); }
BrindlexQt& MakeDialog::brindlex() const { return d->brindlex; }
const QString& MakeDialog::inputPath() const { return d->inputPath; }

// Posted instead of called, because sanitize() may itself switch the radio buttons, and their
// toggled signals lead back here. This way the running pass finishes first, and the next one finds
// the mode settled and switches nothing more. Changing the mode toggles both buttons and so posts
// two events, which is harmless since sanitize() can be repeated. Qt takes ownership of the event.
void MakeDialog::requestSanitize() {
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(sanitizeEventType())));
}

bool MakeDialog::event(QEvent* event) {
    if (event->type() == sanitizeEventType()) {
        sanitize();
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

// The order matters: whether printing is possible can change the mode, the mode decides about
// archetypes, and the texts come last. If the last physical machine goes away in make mode, "Ma&ke
// It Now" is disabled, export gets checked, archetypes are switched on and the button reads
// "Export!". When a machine comes back, the radio button is enabled again but the mode stays
// export until the user changes it.
void MakeDialog::sanitize() {
    if (testForPhysicalMachines(d->brindlex)) {
        d->makeItNow->setEnabled(true);
    } else {
        d->makeItNow->setEnabled(false);
        // The button group is exclusive, so this also unchecks the make button, and the mode tests
        // below see export.
        if (!d->exportMode()) d->exportToFile->setChecked(true);
    }
    // Toggled only when the state differs from what the mode needs, so a repeated pass leaves the
    // list alone.
    if (d->makeMode() && d->machineBox->archetypesEnabled()) {
        d->machineBox->toggleArchetypes(false);
    } else if (d->exportMode() && !d->machineBox->archetypesEnabled()) {
        d->machineBox->toggleArchetypes(true);
    }
    if (d->makeMode()) {
        d->machineLabel->setText(tr("Mak&e With:"));
        d->mainButton->setText(tr("Make It!"));
    } else if (d->exportMode()) {
        d->machineLabel->setText(tr("&Export For:"));
        d->mainButton->setText(tr("Export!"));
    } else {
        throw std::runtime_error("Dialog must be in either make or export mode");
    }
}

void MakeDialog::saveSettings() {
    // With no machine selected the name saved earlier stays.
    if (const Printer* machine = d->machineBox->machine()) {
        setting(PrinterName).write(QString::fromStdString(machine->key().name()));
    }
}

// The last say before a job: makeOrExport() asks after its own checks and before saving or
// starting anything. False ends the attempt with a log entry and leaves the dialog open. This
// default lets everything through.
bool MakeDialog::finalMakeOrExportCheck() { return true; }

void MakeDialog::makeOrExportClicked() { makeOrExport(d->inputPath); }

// The right material comes first. The list carries no labels, so its order must be kept. A single
// extruder gives a list of one.
std::vector<std::string> MakeDialog::materialIdentifiers(bool dual) {
    if (dual) {
        return {Vantrell::materialToIdentifier(rightMaterial()).toStdString(),
                Vantrell::materialToIdentifier(leftMaterial()).toStdString()};
    }
    return {Vantrell::materialToIdentifier(singleMaterial()).toStdString()};
}

// Every early return leaves the dialog open for another try; accept() is reached only when
// starting the job did not throw. Exceptions derived from std::exception end here and become a
// message for the user.
void MakeDialog::makeOrExport(const QString& input) {
    try {
        BRINDLEX_UI_LOG(LogInfo, "Make or export clicked");
        const Printer* machine = d->machineBox->machine();
        if (!d->brindlex.isConnected()) {
            BRINDLEX_UI_LOG(LogError, "Brindlex not connected");
            message::BrindlexNotConnected(this).exec();
            return;
        }
        if (!QFileInfo::exists(input)) {
            BRINDLEX_UI_LOG(LogError, "Input file does not exist");
            message::FileNotFound(this).exec();
            return;
        }
        if (machine == nullptr) {
            BRINDLEX_UI_LOG(LogError, "Machine is null");
            return;
        }
        if (!finalMakeOrExportCheck()) {
            BRINDLEX_UI_LOG(LogError, "finalMakeOrExportCheck didn't pass");
            return;
        }
        if (d->makeMode()) {
            // Saved before the job starts, so the choices are remembered even if starting it
            // fails.
            saveSettings();
            const bool withStartEnd = hasStartEnd();
            const auto materials = materialIdentifiers(machine->numberOfExtruders() > 1);
            const SlicerConfiguration configuration = slicerConfiguration();
            startPrint(d->brindlex, machine, configuration, materials, input, withStartEnd);
            accept();
        } else if (d->exportMode()) {
            const std::list<FileFilter> filters = {
                FileFilter(tr("X3G, SD print for firmware 7.0 or later"), QStringLiteral("x3g")),
                FileFilter(tr("S3G, SD print for firmware earlier than 7.0"),
                           QStringLiteral("s3g")),
                FileFilter(tr("GCode, slice only"), QStringLiteral("gcode")),
            };
            // Preselects a format from the one saved by the previous export.
            const FileFilterList filterList(
                filters, defaultExportFilter(setting(ExportFilterString), filters));
            const QString folder = setting(LastExportDir).readString(d->defaultExportDir);
            // Proposes the input's name without its suffix in the last export folder:
            // "/models/cube.stl" with the folder "/exports" gives "/exports/cube". baseName()
            // stops at the first dot, so "cube.v2.stl" also gives "cube".
            const QString start = QDir(folder).filePath(QFileInfo(input).baseName());
            // Must live until chooseSavePath() returns, since the chooser gets a pointer to it.
            LengthValidator validator;
            const FileChooserResult chosen =
                chooseSavePath(this, tr("Export"), start, filterList, &validator);
            // After a cancel nothing is saved and the dialog stays open.
            if (!chosen.canceled) {
                const QString destination = chosen.paths.first();
                // The folder and the filter are stored ahead of the export, so a new attempt after
                // a failure starts from the same place.
                setting(LastExportDir).write(QFileInfo(destination).absoluteDir().absolutePath());
                setting(ExportFilterString).write(chosen.filter.dialogFilter);
                saveSettings();
                const bool withStartEnd = hasStartEnd();
                const auto materials = materialIdentifiers(machine->numberOfExtruders() > 1);
                const SlicerConfiguration configuration = slicerConfiguration();
                exportToFile(d->brindlex, machine->key(), configuration, materials, input,
                             destination, withStartEnd);
                accept();
            }
        } else {
            throw std::runtime_error("Dialog must be in either make or export mode");
        }
    } catch (const JsonRpcException& e) {
        // JsonRpcException is itself a std::exception, so its handler has to come first or the
        // specific message would not be reached.
        d->showFailure(e, this);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
        message::FailedToStartPrint(this).exec();
    }
    BRINDLEX_UI_LOG(LogSpam, "End of make/export");
}

// Starts a slice to outputPath and returns its job id, or Job::kInvalidID when no machine is
// selected or an error was reported. It does not close the dialog, so the user can still print or
// export afterwards.
int MakeDialog::startPrintPreviewSlice(const QString& outputPath) {
    try {
        const Printer* machine = d->machineBox->machine();
        if (machine == nullptr) {
            BRINDLEX_UI_LOG(LogError, "Machine is null");
            return Job::kInvalidID;
        }
        MachineName name;
        if (d->makeMode()) {
            // Slicing is the same for every printer of a model: its archetype
            // stands in, so the printer itself stays free.
            for (const Printer* printer : d->brindlex.printers()) {
                // An archetype is recognised by canPrint() being false, the same test the
                // constructor uses.
                if (printer->type() == machine->type() && !printer->canPrint()) {
                    name = printer->key();
                }
            }
        } else {
            // In export mode the selected machine's own key is used, archetype or not.
            name = machine->key();
        }
        saveSettings();
        const bool withStartEnd = hasStartEnd();
        const auto materials = materialIdentifiers(machine->numberOfExtruders() > 1);
        const SlicerConfiguration configuration = slicerConfiguration();
        return startSlice(d->brindlex, name, configuration, materials, d->inputPath, outputPath,
                          withStartEnd);
    } catch (const JsonRpcException& e) {
        d->showFailure(e, this);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, text(e));
        message::FailedToStartPrint(this).exec();
    }
    // Both handlers arrive here once their message has been closed.
    return Job::kInvalidID;
}

}  // namespace brindlex
