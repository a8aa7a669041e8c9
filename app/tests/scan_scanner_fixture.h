#pragma once

#include <scan/context.h>

#include <testsupport/log_capture.h>
#include <testsupport/standin.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <core/preferences.h>

#include <json/value.h>

#include <QNetworkAccessManager>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace scantest {

// A scanner window's surroundings without the window: the service stand-in
// with one simulated scanner (a small camera frame, so that captures are
// quick), the program's preferences and a context whose selection has
// connected the scanner. Transfer folders go below a folder of the test's
// own (TMPDIR).
class ScannerFixture {
public:
    // The scanner record's members given replace the defaults.
    explicit ScannerFixture(const Json::Value& scanner = Json::Value(Json::objectValue));
    ~ScannerFixture();

    // Waits until the service has seen everything sent so far and its
    // answers and notifications have gone through the event loop.
    void settle();
    // The requests of that method the service received, in order.
    std::vector<standin::RequestRecord> requests(const std::string& method);
    // The methods of the requests received, in order, without the ones the
    // connection makes by itself.
    std::vector<std::string> scannerMethods();
    // What the stand-in's scanner holds now.
    Json::Value scannerState();
    // The folders below the test's temporary folder.
    QStringList transferFolders() const;
    QString temporaryPath() const;
    std::string machineName();

    testsupport::LogCapture log;
    std::unique_ptr<testsupport::Standin> standin;
    brindlex::BrindlexQt connection;
    Preferences preferences;
    QNetworkAccessManager manager;
    std::unique_ptr<Scan::Context> context;

private:
    class Temporary;
    std::unique_ptr<Temporary> temporary;
};

// The texts of the visible labels under the widget, in widget order.
QStringList visibleLabels(const QWidget& widget);
// The widget's visible push button of that caption; null when none is
// visible.
QPushButton* visibleButton(const QWidget& widget, const QString& text);

}  // namespace scantest
