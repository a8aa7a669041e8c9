/*
 * Runs the dialog that shows a printer's EEPROM map in a form, writes edits back and resets the
 * printer to factory defaults. create checks the printer and tries one read before it builds the
 * dialog, whose constructor reads the map again to fill the form. The form's isModified drives the
 * write button and the question asked on closing. After a write, a reset or a reconnect the form
 * is given a new reference through resetToMap. A null form means that the map could not be loaded,
 * which the slots check before they use it.
 */
#include "brindlex-ui/onboard_preferences/onboard_preferences.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/onboard_preferences/eeprom_grama.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/util/firmware_version_text.h"
#include "util/ui_log.h"

#include <brindlex/json_rpc_exception.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {
namespace ui {

namespace {

QString textOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The name of the service's exception in an error's data, or nothing.
QString serviceExceptionName(const Json::Value& data) {
    // The name sits two objects deep, as in {"exception": {"name": "MachineStateException"}}.
    // JsonCpp's find accepts only an object or null, so the type is checked before each lookup.
    if (!data.isObject()) {
        return QString();
    }
    const Json::Value* exception = data.find("exception", "exception" + 9);
    if (exception == nullptr || !exception->isObject()) {
        return QString();
    }
    const Json::Value* name = exception->find("name", "name" + 4);
    if (name == nullptr || !name->isString()) {
        return QString();
    }
    return QString::fromStdString(name->asString());
}

}  // namespace

class OnboardPreferences::Private {
public:
    Private(BrindlexQt& connection, Printer* printer) : connection(connection), printer(printer) {}

    // Asks the service anew on each call and may throw, so the callers run it inside a try block.
    Json::Value readMap() { return connection.readEeprom(printer).getEepromMap(); }

    // Uses the form unchecked, so the caller must have made sure there is one. Cancel is left
    // alone, which keeps the dialog closable while the printer is away.
    void setEditable(bool editable) {
        form->setEnabled(editable);
        factoryReset.setEnabled(editable);
        writeChanges.setEnabled(editable);
    }

    BrindlexQt& connection;
    Printer* printer;
    EepromGrama* form = nullptr;
    // The buttons are members, yet adding them to the layout makes the dialog their parent. They
    // must be destroyed before the QWidget base deletes its children, or Qt would delete objects
    // that were not allocated on their own.
    QPushButton factoryReset;
    QPushButton cancel;
    QPushButton writeChanges;
};

// Returns null after a message has told the user why, so callers need not report the failure
// again.
OnboardPreferences* OnboardPreferences::create(BrindlexQt& connection, Printer* const printer,
                                               QWidget* const parent) {
    if (printer == nullptr) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Null machine"));
        message::OnboardPreferencesPrinterNotConnected(parent).exec();
        return nullptr;
    }
    const QString firmware = firmwareVersionToQString(printer->firmwareVersion());
    if (!printer->canPrint()) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Archetype machine"));
        message::OnboardPreferencesPrinterNotConnected(parent).exec();
        return nullptr;
    }
    try {
        // The service must be able to read this printer now.
        connection.readEeprom(printer).getEepromMap();
        return new OnboardPreferences(connection, printer, parent);
    } catch (const JsonRpcException& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        const QString name = serviceExceptionName(e.data());
        // Two service exceptions have messages of their own. Any other name goes to the log, since
        // the generic message is given only the firmware version.
        if (name == QLatin1String("MachineStateException")) {
            message::OnboardPreferencesPrinterBusy(parent).exec();
        } else if (name == QLatin1String("MissingEepromMapError")) {
            message::OnboardPreferencesMissingEepromMap(parent).exec();
        } else {
            if (!name.isEmpty()) {
                BRINDLEX_UI_LOG(LogError, QStringLiteral("Brindlex exception: ") + name);
            }
            message::OnboardPreferencesGenericError(firmware, parent).exec();
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        message::OnboardPreferencesGenericError(firmware, parent).exec();
    }
    return nullptr;
}

OnboardPreferences::OnboardPreferences(BrindlexQt& connection, Printer* printer, QWidget* parent)
    : QDialog(parent), d(new Private(connection, printer)) {
    d->factoryReset.setText(tr("&Factory Reset"));
    d->factoryReset.setToolTip(tr("Reset the Vantrell's onboard preferences to factory defaults"));
    d->cancel.setText(tr("&Cancel"));
    d->cancel.setToolTip(tr("Close the dialog without saving any changes"));
    d->writeChanges.setText(tr("&Write Changes"));
    d->writeChanges.setToolTip(tr("Save changes to the onboard preferences to the printer"));
    QString title = tr("Onboard Preferences");
    if (printer != nullptr) {
        title += QStringLiteral(" - ") + QString::fromStdString(printer->displayName());
    }
    setWindowTitle(title);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&d->cancel);
    buttons->addWidget(&d->factoryReset);
    buttons->addWidget(&d->writeChanges);
    // With Cancel as the default button, Enter does not start a write or a reset unless the focus
    // has moved to another button.
    d->cancel.setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // This second read can fail although the one in create succeeded. The dialog then opens
    // without a form, with writing disabled.
    try {
        const Json::Value map = d->readMap();
        d->form = new EepromGrama(map);
        connect(d->form, &EepromGrama::updated, this, &OnboardPreferences::eepromGramaUpdated);
        connect(d->form, &EepromGrama::mapReset, this, &OnboardPreferences::eepromGramaUpdated);
        d->writeChanges.setEnabled(d->form->isModified());
        layout->addLayout(createFilterLayout(d->form));
        layout->addWidget(d->form);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        // The form may already exist when createFilterLayout throws, and it has no parent until
        // addWidget, so it is deleted by hand. If the read itself failed, the pointer is null and
        // the delete does nothing.
        delete d->form;
        d->form = nullptr;
        d->writeChanges.setEnabled(false);
    }
    layout->addLayout(buttons);

    connect(&d->factoryReset, &QPushButton::clicked, this,
            &OnboardPreferences::resetCompletelyClicked);
    connect(&d->cancel, &QPushButton::clicked, this, &OnboardPreferences::reject);
    connect(&d->writeChanges, &QPushButton::clicked, this, &OnboardPreferences::writeChanges);

    // Losing the connection takes the same path as Cancel, including the question about unsaved
    // changes.
    connect(&connection, &BrindlexQt::disconnected, this, &OnboardPreferences::reject);
    connect(&connection, &BrindlexQt::printerAdded, this, &OnboardPreferences::printerAdded);
    connect(&connection, &BrindlexQt::printerRemoved, this, &OnboardPreferences::printerRemoved);
}

OnboardPreferences::~OnboardPreferences() {
    // The buttons are ours; the form goes with the dialog's children.
    d->form = nullptr;
}

// Qt also calls this for Escape and for closing the window, so the question about unsaved changes
// covers those ways out too.
void OnboardPreferences::reject() {
    if (d->form != nullptr && d->form->isModified()) {
        switch (message::OnboardPreferencesDiscardChanges(this).exec()) {
            case message::OnboardPreferencesDiscardChanges::Save:
                writeChanges();
                break;
            case message::OnboardPreferencesDiscardChanges::CloseWithoutSaving:
                break;
            // Any other answer keeps the dialog open with its edits.
            default:
                return;
        }
    }
    QDialog::reject();
}

void OnboardPreferences::eepromGramaUpdated() {
    d->writeChanges.setEnabled(d->form != nullptr && d->form->isModified());
}

void OnboardPreferences::writeChanges() {
    if (d->form == nullptr) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Grama is null"));
        return;
    }
    // Taken once, so that the map sent to the printer is the very one the form gets as its
    // reference afterwards.
    const Json::Value map = d->form->currentMap();
    try {
        d->connection.writeEeprom(d->printer, EepromMap(map));
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        message::OnboardPreferencesFailedWrite(this).exec();
        // The form is not reset here, so the edits stay and the user can try again.
        return;
    }
    try {
        d->form->resetToMap(map);
    } catch (const std::exception& e) {
        // The printer holds the new values, but the form could not take them
        // as its reference: show what the printer has.
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Taking the written map failed: ") + textOf(e));
        try {
            d->form->resetToMap(d->readMap());
        } catch (const std::exception& again) {
            BRINDLEX_UI_LOG(LogError, textOf(again));
            // Neither map could be taken, so the form may no longer agree with the printer and is
            // locked. Both messages are shown because the write itself did succeed.
            d->form->setEnabled(false);
            d->writeChanges.setEnabled(false);
            message::OnboardPreferencesSuccessfulWrite(this).exec();
            message::OnboardPreferencesPrinterAddedError(this).exec();
            return;
        }
    }
    message::OnboardPreferencesSuccessfulWrite(this).exec();
}

void OnboardPreferences::resetCompletelyClicked() {
    if (d->printer == nullptr) {
        return;
    }
    try {
        if (message::OnboardPreferencesConfirmReset(this).exec() !=
            message::OnboardPreferencesConfirmReset::Reset) {
            return;
        }
        d->connection.resetEepromCompletely(d->printer->key());
        if (d->form != nullptr) {
            // The map must be read after the reset; read earlier, it would still hold the old
            // values.
            d->form->resetToMap(d->readMap());
            message::OnboardPreferencesSuccessfulReset(this).exec();
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        message::OnboardPreferencesFailedReset(this).exec();
    }
}

void OnboardPreferences::printerAdded(Printer* printer) {
    // The signal may concern another printer of the same connection, so the pointers are compared.
    if (printer != d->printer || d->form == nullptr) {
        return;
    }
    try {
        // The values may have changed while the printer was away, so they are read before editing
        // is allowed again. If the read throws, setEditable is not reached and the form stays
        // disabled.
        d->form->resetToMap(d->readMap());
        d->setEditable(true);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, textOf(e));
        message::OnboardPreferencesPrinterAddedError(this).exec();
    }
}

void OnboardPreferences::printerRemoved(Printer* printer) {
    if (printer != d->printer || d->form == nullptr) {
        return;
    }
    // The form stays visible but locked until printerAdded reports the same printer again.
    d->setEditable(false);
}

}  // namespace ui
}  // namespace brindlex
