#include "printer_fixtures.h"

#include "view/printer_menu.h"

#include <testsupport/qt/wait.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace printertest {

const char kCorvelaSingle[] = "The Corvela Single";
const char kCorvelaDual[] = "The Corvela Dual";
const char kCorvela2[] = "The Corvela 2";
const char kCorvela2X[] = "The Corvela 2X";
const char kQuintorSingle[] = "Quintor Single, Feedwise Mk6 or Mk7";
// The two spaces before Mk6 belong to the text sent as printerType, so do not tidy them.
const char kQuintorDual[] = "Quintor Dual, Feedwise  Mk6 or Mk7";

Json::Value attached(const std::string& name, const std::string& serviceType, int extruders) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["printerType"] = serviceType;
    p["numberOfToolheads"] = extruders;
    return standin::Scenario::completePrinter(p, name);
}

Json::Value archetype(const std::string& profile, const std::string& serviceType, int extruders) {
    Json::Value p(Json::objectValue);
    // This marks an archetype as a model without a machine behind it. It carries a profile_name
    // where attached() sets a name.
    p["canPrint"] = false;
    p["profile_name"] = profile;
    p["printerType"] = serviceType;
    p["numberOfToolheads"] = extruders;
    return standin::Scenario::completePrinter(p, profile);
}

standin::Scenario scenario(const std::vector<Json::Value>& printers) {
    standin::Scenario s;
    for (const Json::Value& p : printers) {
        s.printers.append(p);
    }
    return s;
}

std::vector<Json::Value> allArchetypes() {
    return {
        archetype("corvela_single", kCorvelaSingle, 1), archetype("corvela_dual", kCorvelaDual, 2),
        archetype("corvela_2", kCorvela2, 1),           archetype("corvela_2x", kCorvela2X, 2),
        archetype("quintor_single", kQuintorSingle, 1), archetype("quintor_dual", kQuintorDual, 2)};
}

void connectAndSettle(brindlex::BrindlexQt& connection, testsupport::Standin& standin) {
    connection.connectToDaemon(*standin.clientAddress());
    settle(connection);
}

void settle(brindlex::BrindlexQt& connection) {
    // The round trip ends once earlier signals have been handled. A failed assertion leaves just
    // this function; the calling test goes on with the failure recorded.
    ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc()));
}

QImage grab(QWidget* widget) {
    // One fixed pixel format keeps comparisons independent of the platform's own.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

std::string rgba(const QColor& color) {
    return std::to_string(color.red()) + "," + std::to_string(color.green()) + "," +
           std::to_string(color.blue()) + "," + std::to_string(color.alpha());
}

std::string printerTypeEntries(const PrinterMenu& menu) {
    std::string text;
    for (QAction* a : menu.printerTypeMenu()->actions()) {
        // A separator is shown as "---" whatever its text. The check mark is added before the
        // disabled mark, so an entry with both would end in " * (off)".
        std::string entry = a->isSeparator() ? "---" : a->text().toStdString();
        if (a->isChecked()) entry += " *";
        if (!a->isEnabled()) entry += " (off)";
        text += (text.empty() ? "" : "|") + entry;
    }
    return text;
}

}  // namespace printertest
