#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

// The data of every message of the catalogue: one row per message class.
namespace message {
namespace catalog {

struct ButtonRow {
    const char* text;  // null ends the list
    int code;
    bool isDefault;
};

struct Entry {
    const char* name;
    const char* title;
    const char* text;
    ButtonRow buttons[3];
    QMessageBox::Icon icon;
    const char* settingsKey;  // null: the message cannot be silenced
    // Rich texts end with a link to a page of the maker's web site.
    bool richText;
    const char* linkPath;
    const char* linkText;  // null: the address without its scheme
    const char* afterLink;
};

// The row of a message class; throws std::logic_error for an unknown name.
const Entry& find(const char* name);

// Every row, in catalogue order.
const Entry* begin();
const Entry* end();

// Replaces %1, %2, ... in one pass, so that an argument holding "%1" of its
// own is inserted as it is.
QString fill(const QString& pattern, const QStringList& args);

// The address of the maker's web site, without a closing slash.
QString makerSite();

}  // namespace catalog
}  // namespace message
