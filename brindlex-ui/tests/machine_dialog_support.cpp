#include "machine_dialog_support.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace machines {

Json::Value printer(const std::string& name, const char* type, int toolheads,
                    const std::string& port, int firmware) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["printerType"] = type;
    p["displayName"] = type;
    p["numberOfToolheads"] = toolheads;
    p["port_name"] = port;
    // A firmware number of 0 or less is stored as JSON null, not as a number.
    p["firmware_version"] = firmware > 0 ? Json::Value(firmware) : Json::Value();
    return standin::Scenario::completePrinter(p, "printer");
}

Json::Value port(const std::string& name, const std::string& label, int productId) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    p["label"] = label;
    // A negative product ID leaves the field out altogether.
    if (productId >= 0) p["pid"] = productId;
    return standin::Scenario::completePort(p, "port");
}

standin::Scenario scenario(const std::vector<Json::Value>& printers,
                           const std::vector<Json::Value>& extraPorts) {
    standin::Scenario s;
    for (const Json::Value& p : printers) {
        s.printers.append(p);
        // Only a printer that can print gets a port, named by its port_name; for others a test
        // passes one in extraPorts.
        if (p["canPrint"].asBool()) {
            s.ports.append(port(p["port_name"].asString(), "Port of " + p["name"].asString()));
        }
    }
    for (const Json::Value& p : extraPorts) s.ports.append(p);
    s.eepromMap = standin::Scenario::defaultEepromMap();
    return s;
}

// Returns the parameters alone, in the order of the server's record.
std::vector<Json::Value> requests(const standin::Server& server, const std::string& method) {
    std::vector<Json::Value> found;
    for (const standin::RequestRecord& record : server.requests()) {
        if (record.method == method) found.push_back(record.params);
    }
    return found;
}

QPushButton* button(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QLabel* label(QWidget* root, const char* objectName) {
    auto* found = root->findChild<QLabel*>(QLatin1String(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

}  // namespace machines
