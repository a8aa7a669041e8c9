#include "make_dialog_support.h"

#include "machine_dialog_support.h"

#include <testsupport/qt/wait.h>

#include <brindlex-ui/make_dialog/make_dialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QWidget>

namespace makes {

namespace {

// An archetype has neither a name nor a port; the profile name is its key.
Json::Value archetype(const char* profile, const char* type, int toolheads, bool heated) {
    Json::Value p(Json::objectValue);
    p["canPrint"] = false;
    p["profile_name"] = profile;
    p["printerType"] = type;
    p["displayName"] = type;
    p["numberOfToolheads"] = toolheads;
    p["hasHeatedPlatform"] = heated;
    return standin::Scenario::completePrinter(p, "archetype");
}

standin::Scenario fast(standin::Scenario s) {
    s.settings.jobStepMs = 5;
    s.settings.jobProgressStep = 50;
    return s;
}

std::vector<Json::Value> archetypes() {
    return {archetype("corvela_2x", "The Corvela 2X", 2, true),
            archetype("corvela_2", "The Corvela 2", 1, false)};
}

}  // namespace

standin::Scenario scenario() {
    // machines::printer() has no argument for the plate, so it is set on the finished record.
    // "Dual" stays first in the list because a test takes printers[0] as the printer that connects
    // late.
    Json::Value dual = machines::printer("Dual", "The Corvela 2X", 2, "COM1");
    dual["hasHeatedPlatform"] = true;
    std::vector<Json::Value> printers = {dual,
                                         machines::printer("Single", "The Corvela 2", 1, "COM2")};
    for (const Json::Value& a : archetypes()) printers.push_back(a);
    return fast(machines::scenario(printers));
}

standin::Scenario archetypesOnly() { return fast(machines::scenario(archetypes())); }

// Members are initialised in the order of their declaration: the folder has to exist before the
// input file is written and the settings path is formed in it.
MakeTest::MakeTest(standin::Scenario s)
    : input(QString::fromStdString(folder.write("cube.zaziv", "a thing"))),
      settings(QString::fromStdString(folder.filePath("settings.ini")), QSettings::IniFormat),
      fixture(std::move(s)) {
    fixture.connect();
    settle();
}

MakeTest::~MakeTest() {
    // The dialogs hold a reference to the service and a pointer to the settings, so they go before
    // the members do. A dialog that has already deleted itself left a null QPointer, and deleting
    // null does nothing.
    for (const QPointer<QWidget>& dialog : dialogs_) delete dialog.data();
    // Runs pending deleteLater() calls now, while the fixture still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

brindlex::Printer* MakeTest::printer(const char* key) {
    brindlex::Printer* p = fixture.service->printerFromKey(brindlex::MachineName(key));
    EXPECT_NE(p, nullptr) << key;
    return p;
}

std::vector<Json::Value> MakeTest::requests(const char* method) const {
    return machines::requests(fixture.server, method);
}

Json::Value MakeTest::onlyRequest(const char* method) const {
    const std::vector<Json::Value> found = requests(method);
    EXPECT_EQ(found.size(), 1u) << method;
    // The expectations do not stop the test, so no request gives a null value and several give the
    // last.
    return found.empty() ? Json::Value() : found.back();
}

void MakeTest::settle() { EXPECT_TRUE(fixture.sentinel()); }

void MakeTest::waitForEnd(int jobId) {
    EXPECT_TRUE(testsupport::qt::waitUntil([&] {
        try {
            return fixture.service->jobFromID(jobId).state() == brindlex::STOPPED;
        } catch (const std::exception&) {
            return false;
        }
    }));
    settle();
}

void MakeTest::press(brindlex::MakeDialog* dialog) {
    // Asks the server, not the client, and looks at print jobs only, so a running export does not
    // hold up the press.
    ASSERT_TRUE(testsupport::qt::waitUntil([&] {
        const Json::Value jobs = fixture.server.jobs();
        for (const Json::Value& job : jobs) {
            if (job["type"].asString() == "PRINT_JOB" && job["state"].asString() != "STOPPED") {
                return false;
            }
        }
        return true;
    }));
    // click() on a disabled button does nothing, which would surface only later as a missing
    // request.
    ASSERT_TRUE(dialog->mainButton()->isEnabled());
    dialog->mainButton()->click();
}

QStringList MakeTest::storedKeys() {
    settings.sync();
    QStringList keys = settings.allKeys();
    keys.sort();
    return keys;
}

Json::Value chosenParams(const Json::Value& params, const QString& input) {
    Json::Value chosen(Json::objectValue);
    for (const char* key : {"machine_name", "material_name", "has_start_end", "file_type"}) {
        if (params.isMember(key)) chosen[key] = params[key];
    }
    auto shown = [&](const Json::Value& path) {
        const QString text = QString::fromStdString(path.asString());
        if (text == input) return Json::Value("<input>");
        // For example, with /tmp as the temporary folder, "/tmp/brindlex-ui-Ab1/part.gcode"
        // becomes "<temp>/part.gcode". Any other path is returned as it is, so a file in an
        // unexpected place shows in the comparison.
        if (QFileInfo(text).absolutePath().startsWith(QDir::tempPath() + "/brindlex-ui-")) {
            return Json::Value(("<temp>/" + QFileInfo(text).fileName()).toStdString());
        }
        return path;
    };
    if (params.isMember("input_file")) chosen["input_file"] = shown(params["input_file"]);
    if (params.isMember("output_file")) chosen["output_file"] = shown(params["output_file"]);
    const Json::Value& s = params["slicer_settings"];
    Json::Value settings(Json::objectValue);
    for (const char* key : {"extruder", "raft", "support", "default_raft_extruder",
                            "default_support_extruder", "do_auto_raft", "do_auto_support"}) {
        // The value is const, so a missing member reads as null and appears as null here, unlike
        // the members above, which are left out.
        settings[key] = s[key];
    }
    settings["path"] = s["path"].isString() ? shown(s["path"]) : s["path"];
    chosen["slicer_settings"] = settings;
    return chosen;
}

}  // namespace makes
