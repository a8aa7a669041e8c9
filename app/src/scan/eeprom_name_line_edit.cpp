/*
 * Keeps a line edit in step with the scanner's connection. On connecting, the field empties itself
 * and asks for the name, which arrives later through Private. On disconnecting it becomes a
 * disabled notice, and the disabled state keeps that notice from being overwritten by a late
 * answer or sent as a name.
 */
#include "scan/eeprom_name_line_edit.h"

#include "scan/context.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/methods/finished_or_failed_methods.h>
#include <brindlex-ui/methods/velmarine_load_name.h>
#include <brindlex/log.h>

#include <exception>

namespace Scan {

namespace {

// The scanner's memory holds 15 bytes of name.
constexpr int kNameBytes = 15;
// What QLineEdit takes when nothing limits it.
constexpr int kUnlimitedLength = 32767;

}  // namespace

QString truncatedToUtf8Bytes(const QString& text, int maxBytes) {
    QString shortened = text;
    // Measured again after each cut, because one character takes one to four bytes. With a limit
    // of 15, thirteen plain letters and an emoji are 15 units but 17 bytes; the cut moves from 14
    // to 13, both halves of the emoji go, and 13 bytes remain. maxBytes must not be negative, or
    // the loop would not end.
    while (shortened.toUtf8().size() > maxBytes) {
        int cut = shortened.size() - 1;
        if (cut > 0 && shortened.at(cut).isLowSurrogate() &&
            shortened.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        shortened.truncate(cut);
    }
    return shortened;
}

class EepromNameLineEdit::Private : public QObject {
public:
    Private(Context& context, EepromNameLineEdit* edit) : context(context), edit(edit) {}

    void nameReceived(const QString& name) {
        // An answer may come in after the scanner has gone, when the field already shows the
        // notice.
        if (edit->isEnabled()) edit->setText(name);
    }

    Context& context;
    EepromNameLineEdit* edit;
    brindlex::methods::qt::VelmarineLoadName load;
    brindlex::methods::qt::VelmarineSaveName save;
};

EepromNameLineEdit::EepromNameLineEdit(Context& context)
    : d(std::make_unique<Private>(context, this)) {
    connect(&d->load, &brindlex::methods::qt::VelmarineLoadName::nameReceived, d.get(),
            &Private::nameReceived);
    VelmarineSelection& selection = context.velmarineSelection();
    connect(&selection, &VelmarineSelection::connected, this, &EepromNameLineEdit::loadFromEeprom);
    connect(&selection, &VelmarineSelection::disconnected, this,
            &EepromNameLineEdit::loadFromEeprom);
    loadFromEeprom();
}

EepromNameLineEdit::~EepromNameLineEdit() = default;

void EepromNameLineEdit::loadFromEeprom() {
    try {
        VelmarineSelection& selection = d->context.velmarineSelection();
        if (selection.isConnected()) {
            clear();
            setEnabled(true);
            setMaxLength(kNameBytes);
            d->load.invoke(d->context.jsonRpc(), selection.machineName());
        } else {
            setEnabled(false);
            // The limit has to be raised before the text is set: the notice has 22 characters and
            // would be cut at 15.
            setMaxLength(kUnlimitedLength);
            setText(QStringLiteral("No Velmarine Connected"));
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void EepromNameLineEdit::saveToEeprom() {
    if (!isEnabled()) return;
    try {
        // The field's own limit counts UTF-16 units, not bytes: fifteen times "é" fits it but
        // takes 30 bytes, and is sent as seven, 14 bytes.
        const QString name = truncatedToUtf8Bytes(text(), kNameBytes);
        d->save.invoke(d->context.jsonRpc(), d->context.velmarineSelection().machineName(),
                       name.toUtf8().toStdString());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

}  // namespace Scan
