#pragma once

#include <standin/scenario.h>
#include <standin/server.h>

#include <json/value.h>

#include <QApplication>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

// Helpers of the machine window tests: stand-in records, finding windows and
// their parts, and answering the modal boxes they open.
namespace machines {

// An attached printer of the stand-in's form on the port, with the firmware
// version as the service sends it (major * 100 + minor; 0 for none).
Json::Value printer(const std::string& name, const char* type, int toolheads,
                    const std::string& port, int firmware = 705);
Json::Value port(const std::string& name, const std::string& label, int productId = -1);
// A scenario of the printers, each on a port of its own name, and the ports.
standin::Scenario scenario(const std::vector<Json::Value>& printers,
                           const std::vector<Json::Value>& extraPorts = {});

// The params of every request for the method, in order of arrival.
std::vector<Json::Value> requests(const standin::Server& server, const std::string& method);

// Visible top-level windows of the class.
template <typename W>
std::vector<W*> openWindows() {
    std::vector<W*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget)) {
            if (window->isVisible()) found.push_back(window);
        }
    }
    return found;
}

// The button with the text under root; fails the test when none.
QPushButton* button(QWidget* root, const QString& text);
QLabel* label(QWidget* root, const char* objectName);

}  // namespace machines
