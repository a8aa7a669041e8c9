/*
 * Opens the program's windows and dialogs. For the control panel and the three kinds of
 * per-printer window it first looks for one that already exists and raises it; otherwise it
 * creates one, remembers it and shows it. Per-printer windows sit in maps keyed by the Printer
 * pointer, and the destroyed signal of each window leads back to a slot that drops its entry. The
 * panel's request signals are connected to the same show methods that other callers use. The two
 * make dialogs are not remembered and run modally instead.
 */
#include "brindlex-ui/core/widget_factory.h"

#include "brindlex-ui/control_panel/control_panel.h"
#include "brindlex-ui/direct_controls/direct_controls_dialog.h"
#include "brindlex-ui/firmware_upload/firmware_upload_dialog.h"
#include "brindlex-ui/make_dialog/export_job_mover.h"
#include "brindlex-ui/make_dialog/make_gcode_dialog.h"
#include "brindlex-ui/make_dialog/make_zaziv_dialog.h"
#include "brindlex-ui/onboard_preferences/onboard_preferences.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

namespace brindlex {

namespace {

using WindowMap = QMap<Printer*, QObject*>;

void showRaised(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// The window stored for the printer when it is of the class W, else null.
template <typename W>
W* storedWindow(const WindowMap& map, Printer* printer) {
    // value() adds no entry for an unknown printer, and qobject_cast passes the null on.
    return qobject_cast<W*>(map.value(printer, nullptr));
}

// Searches by value because the destroyed signal carries the object but not its printer. The
// window is already being torn down at that point, so its pointer is only compared, not cast or
// called. The loop must end after erase(), which invalidates the iterator.
void forget(WindowMap& map, QObject* window) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value() == window) {
            map.erase(it);
            return;
        }
    }
}

}  // namespace

class WidgetFactory::Private {
public:
    explicit Private(BrindlexQt& service) : service(service) {}

    // Stores a new window, lets it delete itself when closed and shows it.
    template <typename Slot>
    void open(WidgetFactory* factory, WindowMap& map, Printer* printer, QWidget* window,
              Slot destroyed) {
        // The slot has to erase from the same map that is passed here. Otherwise a dangling
        // pointer would stay in the map and be cast at the next request for this printer.
        connect(window, &QObject::destroyed, factory, destroyed);
        window->setAttribute(Qt::WA_DeleteOnClose);
        map.insert(printer, window);
        window->show();
    }

    BrindlexQt& service;
    WindowMap firmwareUploadDialogs;
    WindowMap onboardPreferencesDialogs;
    WindowMap directControlsDialogs;
    // Turns null by itself when the panel is deleted, so the panel needs no destroyed slot.
    QPointer<QWidget> controlPanel;
};

WidgetFactory::WidgetFactory(BrindlexQt& service, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(service)) {}

WidgetFactory::~WidgetFactory() = default;

void WidgetFactory::showControlPanel(QWidget* parent) {
    // Also true for a panel that was closed but not deleted; showRaised() makes it visible again.
    if (d->controlPanel) {
        showRaised(d->controlPanel);
        return;
    }
    auto* panel = new ControlPanel(d->service, parent);
    d->controlPanel = panel;
    connect(panel, &ControlPanel::requestDirectControls, this, &WidgetFactory::showDirectControls);
    connect(panel, &ControlPanel::requestOnboardPrefs, this,
            &WidgetFactory::showOnboardPreferences);
    connect(panel, &ControlPanel::requestFirmwareUpload, this,
            &WidgetFactory::showFirmwareUploadDialog);
    panel->show();
}

void WidgetFactory::showMakeZazivDialog(const QString& fileToPrint,
                                        SlicerConfiguration::Extruder extrudersUsedInInputFile,
                                        QSettings* const settings,
                                        const Printer* const defaultMachine,
                                        const QString& initialDefaultExportPath,
                                        bool allowQuorExport, QWidget* parent) {
    auto* dialog =
        new MakeZazivDialog(d->service, fileToPrint, extrudersUsedInInputFile, settings,
                            defaultMachine, initialDefaultExportPath, allowQuorExport, parent);
    // Set before exec(), which would otherwise make the dialog block the whole application rather
    // than just its parent window chain.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->exec();
}

void WidgetFactory::showMakeGCodeDialog(const QString& fileToPrint, QSettings* const settings,
                                        const Printer* const defaultMachine,
                                        const QString& initialDefaultExportPath,
                                        bool allowQuorExport, QWidget* parent) {
    auto* dialog = new MakeGCodeDialog(d->service, fileToPrint, settings, defaultMachine,
                                       initialDefaultExportPath, allowQuorExport, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->exec();
}

// A null printer is accepted and serves as a map key like any other; the dialog then opens with an
// empty version list and Next disabled.
void WidgetFactory::showFirmwareUploadDialog(Printer* p, QWidget* parent) {
    if (auto* open = storedWindow<ui::FirmwareUploadDialog>(d->firmwareUploadDialogs, p)) {
        showRaised(open);
        return;
    }
    d->open(this, d->firmwareUploadDialogs, p, new ui::FirmwareUploadDialog(d->service, p, parent),
            &WidgetFactory::firmwareUploadDialogDestroyed);
}

void WidgetFactory::showOnboardPreferences(Printer* p, QWidget* parent) {
    if (auto* open = storedWindow<ui::OnboardPreferences>(d->onboardPreferencesDialogs, p)) {
        showRaised(open);
        return;
    }
    // create() tells the user itself why it opens nothing.
    if (auto* dialog = ui::OnboardPreferences::create(d->service, p, parent)) {
        d->open(this, d->onboardPreferencesDialogs, p, dialog,
                &WidgetFactory::onboardPreferencesDestroyed);
    }
}

void WidgetFactory::showDirectControls(Printer* p, QWidget* parent) {
    if (auto* open = storedWindow<QWidget>(d->directControlsDialogs, p)) {
        showRaised(open);
        return;
    }
    // Needed here because the printer's key is read below, whereas the firmware dialog takes the
    // pointer itself.
    if (p == nullptr) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Null machine"));
        return;
    }
    d->open(this, d->directControlsDialogs, p,
            new DirectControlsDialog(d->service, p->key(), parent),
            &WidgetFactory::controlPanelDestroyed);
}

QList<QString> WidgetFactory::unfinishedExportJobs() {
    return ExportJobMover::instance(d->service)->unfinishedJobs();
}

void WidgetFactory::firmwareUploadDialogDestroyed(QObject* o) {
    forget(d->firmwareUploadDialogs, o);
}

void WidgetFactory::onboardPreferencesDestroyed(QObject* o) {
    forget(d->onboardPreferencesDialogs, o);
}

// Connected to the direct controls dialogs, whatever the name says; it does not touch the control
// panel's pointer.
void WidgetFactory::controlPanelDestroyed(QObject* o) { forget(d->directControlsDialogs, o); }

}  // namespace brindlex
