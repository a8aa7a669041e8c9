#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Handing things to the desktop, and small text helpers of the windows.

// Opens the address with the desktop; false (with an error line) when the
// desktop cannot.
bool openUrl(const QUrl& url);
// The text read as an address in tolerant mode.
bool openUrl(const QString& text);

// Shows a text file in a non-modal dialog, a child of the parent; a file that
// cannot be read shows "Error loading" and its path.
void displayTextFile(const QString& path, QWidget* parent);

// Opens the background service's log file "brindlexd.log" of the install
// folder with the desktop; a failure is only logged.
void showBrindlexLog();

// Sets the widget's style sheet to white text.
void setWhiteText(QWidget* widget);
