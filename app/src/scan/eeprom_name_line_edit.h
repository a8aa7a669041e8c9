#pragma once

#include <QLineEdit>

#include <memory>

namespace Scan {

class Context;

// The field of the name the scanner keeps in its own memory: loaded from the
// connected scanner when made and whenever a scanner connects or goes away,
// and sent back only when the owner asks (saveToEeprom). While a scanner is
// connected it takes 15 characters, and at most 15 bytes of UTF-8 are sent;
// without one it reads "No Velmarine Connected" and cannot be edited.
class EepromNameLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EepromNameLineEdit(Context& context);
    ~EepromNameLineEdit() override;

public slots:
    // Sends the text, cut to whole characters within 15 bytes of UTF-8, as
    // the scanner's name; does nothing while the field is disabled.
    void saveToEeprom();
    void loadFromEeprom();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The text without its last characters (whole code points, never half of a
// surrogate pair) until its UTF-8 form is at most maxBytes long.
QString truncatedToUtf8Bytes(const QString& text, int maxBytes);

}  // namespace Scan
