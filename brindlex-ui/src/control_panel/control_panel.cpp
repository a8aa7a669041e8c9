/*
 * Shows a window with the list of ports beside the selected port's picture, status and action
 * buttons. What stands next to the list is worked out afresh in sanitize, which runs at the end of
 * construction, when the list's selection changes and when the connection reports a changed or
 * removed printer. The button slots take the selection from the list and either call the
 * connection or emit a request signal with the printer and the panel. Exceptions caught in
 * sanitize and the slots are logged, so they do not travel on into Qt's event loop.
 */
#include "brindlex-ui/control_panel/control_panel.h"

#include "brindlex-ui/control_panel/port_list_view.h"
#include "brindlex-ui/control_panel/printer_pixmap.h"
#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <brindlex/json_rpc_exception.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

namespace {

// Needs a non-null printer. The connection is tested first, so the state is read from a connected
// printer alone; a state other than IDLE counts as busy.
QString printerStatusText(const Printer* printer) {
    if (!printer->isConnected()) return ControlPanel::tr("Not Connected");
    return printer->state() == Printer::IDLE ? ControlPanel::tr("Status: Idle")
                                             : ControlPanel::tr("Status: Busy");
}

QIcon panelIcon() {
    QIcon icon;
    // Registers one file per size so that Qt can pick the closest fit; 16x16 gives
    // :/app_icons/hicolor/16x16/apps/brindlex_ui.png.
    for (const char* size : {"16x16", "24x24", "32x32", "64x64", "128x128", "256x256", "512x512"}) {
        icon.addFile(
            QStringLiteral(":/app_icons/hicolor/%1/apps/brindlex_ui.png").arg(QLatin1String(size)));
    }
    return icon;
}

QLabel* namedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

// Holds raw pointers to widgets that belong to their Qt parents, so nothing is deleted here. page
// is declared ahead of the widgets built on it because members are initialised in declaration
// order. The connection is borrowed and must outlive the panel.
class ControlPanel::Private {
public:
    Private(BrindlexQt& connection, ControlPanel* panel)
        : connection(connection),
          page(new QWidget(panel)),
          titleLabel(namedLabel("titleLabel", page)),
          statusLabel(namedLabel("statusLabel", page)),
          portNameLabel(namedLabel("portNameLabel", page)),
          pictureLabel(namedLabel("pictureLabel", page)),
          portList(new PortListView(connection, page)),
          connectButton(new QPushButton(tr("Connect"), page)),
          disconnectButton(new QPushButton(tr("Disconnect"), page)),
          directControlsButton(new QPushButton(tr("&Direct Controls"), page)),
          onboardPrefsButton(new QPushButton(tr("&Onboard Preferences"), page)),
          firmwareButton(new QPushButton(tr("&Upload Firmware"), page)),
          closeButton(new QPushButton(tr("&Close"), panel)) {}

    // The selected printer, or null with the reason logged when no port is
    // selected.
    bool selectedPrinter(Printer*& printer) {
        try {
            // Throws when no port is selected. A true result does not promise a printer: the
            // pointer is null for a port that has none.
            printer = portList->selectedPrinter();
            return true;
        } catch (const std::exception& e) {
            BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
            return false;
        }
    }

    BrindlexQt& connection;
    QWidget* page;
    QLabel* titleLabel;
    QLabel* statusLabel;
    QLabel* portNameLabel;
    QLabel* pictureLabel;
    PortListView* portList;
    QPushButton* connectButton;
    QPushButton* disconnectButton;
    QPushButton* directControlsButton;
    QPushButton* onboardPrefsButton;
    QPushButton* firmwareButton;
    QPushButton* closeButton;
};

ControlPanel::ControlPanel(BrindlexQt& connection, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog), d(std::make_unique<Private>(connection, this)) {
    QFont titleFont = d->titleLabel->font();
    titleFont.setWeight(75);
    d->titleLabel->setFont(titleFont);

    auto* statusColumn = new QVBoxLayout;
    statusColumn->addWidget(d->statusLabel);
    statusColumn->addWidget(d->portNameLabel);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(d->pictureLabel);
    pictureRow->addLayout(statusColumn, 1);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(d->titleLabel);
    rightColumn->addLayout(pictureRow);
    for (QPushButton* button : {d->connectButton, d->disconnectButton, d->directControlsButton,
                                d->onboardPrefsButton, d->firmwareButton}) {
        rightColumn->addWidget(button);
    }
    rightColumn->addStretch();

    auto* pageLayout = new QHBoxLayout(d->page);
    pageLayout->addWidget(d->portList);
    pageLayout->addLayout(rightColumn);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    // page and closeButton were created as children of the panel; adding them here reparents both
    // to the central widget.
    centralLayout->addWidget(d->page);
    centralLayout->addWidget(d->closeButton, 0, Qt::AlignLeft);
    setCentralWidget(central);

    setWindowTitle(tr("Vantrell Control Panel"));
    setWindowIcon(panelIcon());

    connect(&connection, &BrindlexQt::printerChanged, this, &ControlPanel::sanitize);
    connect(&connection, &BrindlexQt::printerRemoved, this, &ControlPanel::sanitize);
    connect(d->portList, &PortListView::portSelectionChanged, this, &ControlPanel::sanitize);
    connect(d->connectButton, &QPushButton::clicked, this, &ControlPanel::connectToPort);
    connect(d->disconnectButton, &QPushButton::clicked, this, &ControlPanel::disconnectFromPort);
    connect(d->directControlsButton, &QPushButton::clicked, this,
            &ControlPanel::showDirectControls);
    connect(d->onboardPrefsButton, &QPushButton::clicked, this,
            &ControlPanel::showOnboardPreferences);
    connect(d->firmwareButton, &QPushButton::clicked, this, &ControlPanel::showFirmwareUpload);
    connect(d->closeButton, &QPushButton::clicked, this, &ControlPanel::close);

    // The list picked its first row while it was being built, before portSelectionChanged was
    // connected, so the first display needs a direct call.
    sanitize();
}

// d is destroyed before the base class deletes the child widgets, so a slot called during that
// deletion would use a freed Private.
ControlPanel::~ControlPanel() {
    // The list's last selection change must not reach a panel half gone.
    disconnect(d->portList, nullptr, this, nullptr);
}

PortListView& ControlPanel::portList() const { return *d->portList; }

void ControlPanel::sanitize() {
    // Without a connection the lookups below are skipped and the display stays as it was.
    if (!d->connection.isConnected()) return;
    try {
        // Neutral values go in first: if a port or printer lookup below throws, the panel is left
        // with this title, no status and neither connect button, not with the previous port's.
        d->titleLabel->setText(tr("No printer selected"));
        d->statusLabel->clear();
        d->connectButton->hide();
        d->disconnectButton->hide();

        const std::string name = d->portList->portNameFromSelection();
        d->portNameLabel->setText(QString::fromStdString(name));
        for (QPushButton* button :
             {d->directControlsButton, d->onboardPrefsButton, d->firmwareButton}) {
            button->setVisible(!name.empty());
        }

        // Goes from port name to printer key to printer; null stands for a port without a printer
        // and is handled in the else branch.
        Printer* printer = d->connection.printerFromKey(d->connection.printerFromPortName(name));
        d->pictureLabel->setPixmap(pixmapFromPrinter(printer));
        bool connected = false;
        if (printer != nullptr) {
            d->titleLabel->setText(printerTypeToHumanString(printer->type(), PrinterStringShort));
            d->statusLabel->setText(printerStatusText(printer));
            connected = printer->isConnected();
        } else {
            const Port port = d->connection.portFromName(name);
            d->titleLabel->setText(QString::fromStdString(port.label));
            d->statusLabel->setText(tr("Not Connected"));
        }
        // Exactly one of the two is shown from here on. For a selected printer that is not
        // connected, Connect shows and the three machine buttons stay visible but greyed out.
        d->connectButton->setVisible(!connected);
        d->disconnectButton->setVisible(connected);
        const bool machineButtons = printer != nullptr && connected;
        for (QPushButton* button :
             {d->directControlsButton, d->onboardPrefsButton, d->firmwareButton}) {
            button->setEnabled(machineButtons);
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void ControlPanel::connectToPort() {
    // Declared outside the try so that the handler can name the port. A JsonRpcException opens a
    // message box as well as being logged; other standard exceptions, such as the one for a
    // missing selection, are just logged.
    Port port;
    try {
        port = d->portList->selectedPort();
        d->connection.connectToPort(port);
    } catch (const JsonRpcException& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        message::ConnectToPortFailed(QString::fromStdString(port.name), this).exec();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void ControlPanel::disconnectFromPort() {
    try {
        // A port without a printer is passed over silently, while a missing selection throws and
        // is logged.
        if (Printer* printer = d->portList->selectedPrinter()) {
            d->connection.disconnectFromPort(printer->key().name());
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

// A request without a selected port is logged and dropped: the exception
// must not reach the event loop.
void ControlPanel::showDirectControls() {
    Printer* printer = nullptr;
    if (d->selectedPrinter(printer)) emit requestDirectControls(printer, this);
}

// Follows the same path as showDirectControls: the signal goes out when a port is selected, and
// the receiver gets a borrowed printer pointer.
void ControlPanel::showOnboardPreferences() {
    Printer* printer = nullptr;
    if (d->selectedPrinter(printer)) emit requestOnboardPrefs(printer, this);
}

void ControlPanel::showFirmwareUpload() {
    Printer* printer = nullptr;
    if (d->selectedPrinter(printer)) emit requestFirmwareUpload(printer, this);
}

}  // namespace brindlex
