#pragma once

#include <app_support/program_home.h>

#include <core/preferences.h>
#include <view/editorwindow/editor_gl_widget.h>

#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <brindlex/velmarine/ids.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace Scan {
class Context;
class StepWidget;
}  // namespace Scan

namespace scansteps {

// One scanner window's surroundings without the window: the service
// stand-in with a calibrated scanner and a 40 mm cube on its turntable (a
// quick scan: a small camera picture, 100 steps a turn, job steps of 10 ms),
// a connection to it, a things folder in the home,
// the 3D view (400 x 300, shown) and the window's context, whose scanner
// selection has connected the scanner. The help dialog of the scan list is
// switched off, so that only the dialogs a test asks for come up.
class ScanStepsFixture : public ::testing::Test {
protected:
    ScanStepsFixture();
    ~ScanStepsFixture() override;

    void SetUp() override;

    Scan::Context& context() { return *context_; }
    EditorGLWidget& view() { return *view_; }

    // The scanner's service requests (point clouds, meshes and the scan)
    // received so far, in order of arrival, oldest first.
    std::vector<std::string> scanRequests() const;
    // The params of the received requests of that method, oldest first.
    std::vector<Json::Value> paramsOf(const std::string& method) const;
    // Waits until every reply and signal the service sent so far has been
    // handled.
    void settle();

    // The service's meshes and point clouds that are alive now.
    std::set<int> aliveMeshes();
    std::set<int> aliveClouds();

    // The step's title as the user reads it.
    static QString titleOf(const Scan::StepWidget& step);
    // The texts of the step's visible labels and buttons, top to bottom.
    static QStringList visibleTexts(const QWidget& step);

    // A service mesh loaded from the file.
    brindlex::velmarine::MeshID loadServiceMesh(const QString& path);

    // Writes a closed box of that size as a binary STL file in the home's
    // folder and returns its path.
    QString writeBoxStl(const QString& name, float size);

    apptest::ProgramHome home;
    testsupport::TempDir objects;
    testsupport::Standin standin;
    brindlex::BrindlexQt connection;
    Preferences preferences;
    std::unique_ptr<EditorGLWidget> view_;
    std::unique_ptr<Scan::Context> context_;
};

// Records every step title the user gets to see while it lives: the title
// is read before each event the application delivers, so each title that
// stays up until the event loop turns is recorded (runs of the same title
// once).
class TitleRecorder : public QObject {
public:
    explicit TitleRecorder(std::function<QString()> title);
    ~TitleRecorder() override;

    // The titles so far, with the one shown now.
    QStringList titles();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();

    std::function<QString()> title_;
    QStringList titles_;
};

}  // namespace scansteps
