#include "scan_scanner_fixture.h"

#include <scan/velmarine_selection.h>

#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace scantest {

namespace {

// The given members are copied last, so a test's own "frame_size" or "user_calibration" wins over
// the default here.
Json::Value scannerRecord(const Json::Value& members) {
    Json::Value record(Json::objectValue);
    record["frame_size"] = Json::Value(Json::arrayValue);
    record["frame_size"].append(160);
    record["frame_size"].append(120);
    record["user_calibration"] = false;
    for (const std::string& name : members.getMemberNames()) record[name] = members[name];
    return record;
}

}  // namespace

// The folder is declared before the environment, so it is created first and destroyed last: TMPDIR
// is never set to a folder that does not exist yet.
class ScannerFixture::Temporary {
public:
    Temporary() { env.set("TMPDIR", folder.path()); }

    testsupport::TempDir folder{"scan-transfer"};
    testsupport::ScopedEnv env;
};

ScannerFixture::ScannerFixture(const Json::Value& scanner)
    : standin(std::make_unique<testsupport::Standin>(
          standin::Scenario::withScanner(scannerRecord(scanner)))),
      preferences(Vantrell::Version(1, 0, 0, 0), nullptr),
      temporary(std::make_unique<Temporary>()) {
    connection.connectToDaemon(*standin->clientAddress());
    context = std::make_unique<Scan::Context>(standin->address(), connection, &manager,
                                              &preferences, nullptr);
    // EXPECT is used because googletest's ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(
        testsupport::qt::waitUntil([this] { return context->velmarineSelection().isConnected(); }));
    // Settling first matters: requests still under way would otherwise arrive after the clearing
    // and show up in a test's record.
    settle();
    (*standin)->clearRequests();
}

// Defined here, where Temporary is complete; unique_ptr cannot delete the type that the header
// only declares.
ScannerFixture::~ScannerFixture() = default;

void ScannerFixture::settle() {
    ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc()));
}

std::vector<standin::RequestRecord> ScannerFixture::requests(const std::string& method) {
    std::vector<standin::RequestRecord> found;
    for (const standin::RequestRecord& r : (*standin)->requests()) {
        if (r.method == method) found.push_back(r);
    }
    return found;
}

std::vector<std::string> ScannerFixture::scannerMethods() {
    std::vector<std::string> methods;
    for (const standin::RequestRecord& r : (*standin)->requests()) {
        // rfind with position 0 matches only at the start, so it tests for a prefix.
        if (r.method.rfind("get", 0) == 0 || r.method == "hello" || r.method.rfind("@", 0) == 0) {
            continue;
        }
        methods.push_back(r.method);
    }
    return methods;
}

Json::Value ScannerFixture::scannerState() { return (*standin)->scanners()[0]; }

QStringList ScannerFixture::transferFolders() const {
    return QDir(QString::fromStdString(temporary->folder.path()))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QString ScannerFixture::temporaryPath() const {
    return QString::fromStdString(temporary->folder.path());
}

std::string ScannerFixture::machineName() {
    return context->velmarineSelection().machineName().name();
}

QStringList visibleLabels(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the widget were shown, so it works on
        // windows that were never opened.
        if (label->isVisibleTo(&widget) && !label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

QPushButton* visibleButton(const QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisibleTo(&widget)) return button;
    }
    return nullptr;
}

}  // namespace scantest
