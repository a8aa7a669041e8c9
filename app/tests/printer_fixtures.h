#pragma once

#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <json/value.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

class PrinterMenu;
class QWidget;

// Printers and stand-ins of the printer-facing tests.
namespace printertest {

// An attached printer of the service: name, the service's type text and the
// number of extruders; the rest as the stand-in completes it.
Json::Value attached(const std::string& name, const std::string& serviceType, int extruders);
// The archetype that stands for a printer model.
Json::Value archetype(const std::string& profile, const std::string& serviceType, int extruders);

// The service's type texts of the six models.
extern const char kCorvelaSingle[];
extern const char kCorvelaDual[];
extern const char kCorvela2[];
extern const char kCorvela2X[];
extern const char kQuintorSingle[];
extern const char kQuintorDual[];

// A scenario of these printers and nothing else.
standin::Scenario scenario(const std::vector<Json::Value>& printers);
// The archetypes of all six models.
std::vector<Json::Value> allArchetypes();

// Connects the client to the stand-in and waits until every signal of the
// handshake has gone through the event loop.
void connectAndSettle(brindlex::BrindlexQt& connection, testsupport::Standin& standin);
// Waits until every signal sent so far has gone through the event loop.
void settle(brindlex::BrindlexQt& connection);

// The printer menu's type submenu as text: entries joined by "|", "---" for
// a separator, " *" after the checked entry and " (off)" after a disabled one.
std::string printerTypeEntries(const PrinterMenu& menu);

// What the widget shows, painted as it is now.
QImage grab(QWidget* widget);
// "r,g,b,a" of a colour, for readable failures.
std::string rgba(const QColor& color);

}  // namespace printertest
