/*
 * Builds a menu of printer commands and a submenu for choosing the current printer, and keeps both
 * in step with the connection and the selection. Each signal that a printer came, went or was
 * selected leads to updateMenuItems(), which sets the commands' state from the selected printer
 * and rebuilds the submenu from scratch. The commands themselves are passed on to the widget
 * factory, with the printer selected at that moment where one is needed.
 */
#include "view/printer_menu.h"

#include "model/machine_selection.h"
#include "view/machine_selection_action.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/core/widget_factory.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex/log.h>

#include <QAction>
#include <QActionGroup>

#include <exception>
#include <set>

// Holds the fixed actions, the submenu and the action group by value, so they last as long as the
// menu. The connection, factory and selection are only referred to and must stay valid while the
// menu uses them.
class PrinterMenu::Private {
public:
    Private(brindlex::BrindlexQt& connection, brindlex::WidgetFactory* factory,
            MachineSelection* selection, QWidget* actionParent)
        : connection(connection),
          factory(factory),
          selection(selection),
          controlPanel(PrinterMenu::tr("&Control Panel"), actionParent),
          onboardPreferences(PrinterMenu::tr("&Onboard Preferences"), actionParent),
          firmwareUpload(PrinterMenu::tr("&Upload Firmware"), actionParent),
          printerTypes(PrinterMenu::tr("Type of &Vantrell")),
          group(nullptr) {}

    brindlex::BrindlexQt& connection;
    brindlex::WidgetFactory* factory;
    MachineSelection* selection;
    QAction controlPanel;
    QAction onboardPreferences;
    QAction firmwareUpload;
    QMenu printerTypes;
    QActionGroup group;
};

PrinterMenu::PrinterMenu(brindlex::BrindlexQt& connection, brindlex::WidgetFactory* factory,
                         MachineSelection* selection)
    : QMenu(tr("&Vantrells")), d(new Private(connection, factory, selection, parentWidget())) {
    // Checking one printer's entry unchecks the previous one, so the submenu shows a single
    // current printer.
    d->group.setExclusive(true);

    connect(&d->controlPanel, &QAction::triggered, this, &PrinterMenu::showControlPanel);
    connect(&d->onboardPreferences, &QAction::triggered, this,
            &PrinterMenu::showOnboardPreferences);
    connect(&d->firmwareUpload, &QAction::triggered, this, &PrinterMenu::showFirmwareUpload);
    connect(&connection, &brindlex::BrindlexQt::connected, this, &PrinterMenu::updateMenuItems);
    connect(&connection, &brindlex::BrindlexQt::disconnected, this, &PrinterMenu::updateMenuItems);
    connect(&connection, &brindlex::BrindlexQt::printerAdded, this, &PrinterMenu::updateMenuItems);
    connect(&connection, &brindlex::BrindlexQt::printerRemoved, this,
            &PrinterMenu::updateMenuItems);
    connect(selection, &MachineSelection::selected, this, &PrinterMenu::updateMenuItems);

    addAction(&d->controlPanel);
    addAction(&d->firmwareUpload);
    addAction(&d->onboardPreferences);
    addSeparator();
    addMenu(&d->printerTypes);

    // No signal has arrived yet, so the first state and the submenu's first entries are set here.
    updateMenuItems();
}

PrinterMenu::~PrinterMenu() = default;

QAction* PrinterMenu::controlPanelAction() const { return &d->controlPanel; }

QAction* PrinterMenu::onboardPreferencesAction() const { return &d->onboardPreferences; }

QAction* PrinterMenu::firmwareUploadAction() const { return &d->firmwareUpload; }

QMenu* PrinterMenu::printerTypeMenu() const { return &d->printerTypes; }

// With no printer selected the type stays unknown and `connected` false, which hides the control
// panel action and disables the other two.
void PrinterMenu::updateMenuItems() {
    brindlex::Printer* const p = d->selection->printer();
    brindlex::Printer::Type type = brindlex::Printer::TYPE_UNKNOWN;
    bool connected = false;
    if (p != nullptr) {
        // A failure to read the type is logged and leaves it unknown; the connected state is still
        // read afterwards, so the other two actions do not depend on the type.
        try {
            type = p->type();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
        }
        connected = p->isConnected();
    }
    d->controlPanel.setVisible(type == brindlex::Printer::QUINTOR_SINGLE ||
                               type == brindlex::Printer::QUINTOR_DUAL);
    d->onboardPreferences.setEnabled(connected);
    d->firmwareUpload.setEnabled(connected);
    rebuildPrinterTypeMenu();
    d->printerTypes.setEnabled(!d->printerTypes.actions().isEmpty());
}

// Lists the connected printers first, then a separator, then an archetype for each type not listed
// yet. Two connected printers of one type both get an entry, and that type's archetype is left
// out.
void PrinterMenu::rebuildPrinterTypeMenu() {
    // The previous build's entries go later: the one chosen may be the
    // action whose trigger led here.
    for (QAction* old : d->printerTypes.actions()) {
        d->printerTypes.removeAction(old);
        d->group.removeAction(old);
        // Only actions that the submenu owns are deleted here; these include the separator and the
        // placeholder as well as the printer entries.
        if (old->parent() == &d->printerTypes) {
            old->deleteLater();
        }
    }
    std::set<brindlex::Printer::Type> listed;

    // The submenu is the entry's parent, which is what lets the next rebuild recognise and delete
    // it.
    const auto addEntry = [this](const brindlex::Printer& printer) {
        auto* entry = new MachineSelectionAction(
            d->selection, printer.key(),
            brindlex::printerTypeToHumanString(printer.type(), brindlex::PrinterStringShort),
            &d->printerTypes);
        d->printerTypes.addAction(entry);
        d->group.addAction(entry);
    };

    // The two lists are fetched in separate try blocks: if the connected printers cannot be read,
    // `listed` is empty and the archetypes are still offered.
    try {
        const std::set<brindlex::Printer> connected = d->connection.connectedPrinters();
        if (connected.empty()) {
            // A disabled placeholder, kept out of the group because it stands for no printer.
            d->printerTypes.addAction(tr("No Connected Vantrell"))->setEnabled(false);
        }
        for (const brindlex::Printer& printer : connected) {
            listed.insert(printer.type());
            addEntry(printer);
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    d->printerTypes.addSeparator();
    try {
        for (const brindlex::Printer& printer : d->connection.archetypePrinters()) {
            if (listed.count(printer.type()) == 0) {
                addEntry(printer);
            }
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void PrinterMenu::showControlPanel() { d->factory->showControlPanel(parentWidget()); }

// The printer is looked up when the action is triggered, not when the menu was built, so it is the
// one selected now.
void PrinterMenu::showOnboardPreferences() {
    d->factory->showOnboardPreferences(d->selection->printer(), parentWidget());
}

void PrinterMenu::showFirmwareUpload() {
    // An exception is logged here so that it does not escape from a slot into Qt's event handling.
    try {
        d->factory->showFirmwareUploadDialog(d->selection->printer(), parentWidget());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
