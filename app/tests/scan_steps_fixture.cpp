#include "scan_steps_fixture.h"

#include "editor_view_fixture.h"

#include <app_support/test_meshes.h>

#include <scan/context.h>
#include <scan/settings.h>
#include <scan/step_widget.h>
#include <scan/velmarine_selection.h>
#include <shell/initialize.h>

#include <testsupport/qt/wait.h>

#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/method_families.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGLWidget>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <fstream>

namespace scansteps {

namespace {

// rfind from position 0 tests for a prefix. A request such as "canceljob" does not match, so
// scanRequests leaves it out while paramsOf can still find it.
bool isScanMethod(const std::string& method) {
    return method == "scan" || method.rfind("point_cloud_", 0) == 0 ||
           method.rfind("mesh_", 0) == 0;
}

// A calibrated scanner with a 40 mm cube on its turntable, scanning at a
// pace that keeps tests short.
standin::Scenario quickScanner(const testsupport::TempDir& objects) {
    Json::Value scanner(Json::objectValue);
    scanner["user_calibration"] = true;
    scanner["object"] = objects.write(
        "cube.stl", scenetest::boxStlBinary(QVector3D(-20, -20, 0), QVector3D(20, 20, 40)));
    Json::Value frame(Json::arrayValue);
    frame.append(320);
    frame.append(240);
    scanner["frame_size"] = frame;
    standin::Scenario scenario = standin::Scenario::withScanner(scanner);
    scenario.settings.jobStepMs = 10;
    return scenario;
}

std::set<int> asSet(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

}  // namespace

// Members are initialised in the order the header declares them. objects has to come before
// standin, because quickScanner writes the cube's file into it.
ScanStepsFixture::ScanStepsFixture()
    : standin(quickScanner(objects)), preferences(Vantrell::Version(2, 4, 1, 43), nullptr) {
    initializeResources();
    // The program's start makes the things folder, where scans are saved.
    QDir().mkpath(home.thingsPath());
}

// The context was given the view's pointer, so it goes first. Both go before the connection and
// the preferences they were built with.
ScanStepsFixture::~ScanStepsFixture() {
    context_.reset();
    view_.reset();
}

void ScanStepsFixture::SetUp() {
    ASSERT_TRUE(editortest::sharedGLWidget().isValid());
    connection.connectToDaemon(*standin.clientAddress());
    view_ = std::make_unique<EditorGLWidget>(connection, &preferences, editortest::sharedGLWidget(),
                                             Vantrell::Ground::Circle,
                                             Vantrell::Ground::MachineBounds, nullptr);
    view_->resize(400, 300);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    context_ = std::make_unique<Scan::Context>(standin.address(), connection, nullptr, &preferences,
                                               view_.get());
    context_->settings().dontShowAnvoraMsg.setValue(true);
    context_->settings().scanStepsPerRotation.setValue(100);
    ASSERT_TRUE(testsupport::qt::waitUntil(
        [this] { return context_->velmarineSelection().isConnected(); }));
    settle();
    // Drops the start-up traffic, so a test sees just the requests it causes itself.
    standin->clearRequests();
}

std::vector<std::string> ScanStepsFixture::scanRequests() const {
    std::vector<std::string> methods;
    for (const standin::RequestRecord& r :
         const_cast<testsupport::Standin&>(standin).server().requests()) {
        if (isScanMethod(r.method)) methods.push_back(r.method);
    }
    return methods;
}

// A method that was not requested gives an empty vector, on which a caller's at(0) throws.
std::vector<Json::Value> ScanStepsFixture::paramsOf(const std::string& method) const {
    std::vector<Json::Value> params;
    for (const standin::RequestRecord& r :
         const_cast<testsupport::Standin&>(standin).server().requests()) {
        if (r.method == method) params.push_back(r.params);
    }
    return params;
}

std::set<int> ScanStepsFixture::aliveMeshes() { return asSet(standin.aliveMeshes()); }

std::set<int> ScanStepsFixture::aliveClouds() { return asSet(standin.alivePointClouds()); }

void ScanStepsFixture::settle() {
    ASSERT_TRUE(testsupport::qt::sentinelRoundTrip(connection.jsonRpc()));
}

QString ScanStepsFixture::titleOf(const Scan::StepWidget& step) {
    const auto* header = step.findChild<QLabel*>(QStringLiteral("header"));
    return header ? header->text() : QString();
}

QStringList ScanStepsFixture::visibleTexts(const QWidget& step) {
    std::vector<QWidget*> shown;
    for (QWidget* widget : step.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the step did, so a step that is itself hidden can
        // be read too.
        if (!widget->isVisibleTo(&step)) continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            shown.push_back(widget);
        }
    }
    // Heights are compared in the step's coordinates: a label at y 5 inside a box at y 100 counts
    // as 105. The sort is stable, so widgets at the same height keep the order of findChildren.
    std::stable_sort(shown.begin(), shown.end(), [&step](QWidget* a, QWidget* b) {
        return a->mapTo(&step, QPoint()).y() < b->mapTo(&step, QPoint()).y();
    });
    QStringList texts;
    for (QWidget* widget : shown) {
        const QString text = qobject_cast<QLabel*>(widget)
                                 ? static_cast<QLabel*>(widget)->text()
                                 : static_cast<QAbstractButton*>(widget)->text();
        if (!text.isEmpty()) texts << text;
    }
    return texts;
}

brindlex::velmarine::MeshID ScanStepsFixture::loadServiceMesh(const QString& path) {
    brindlex::methods::qt::MeshCreate create;
    brindlex::methods::qt::MeshLoad load;
    brindlex::velmarine::MeshID mesh;
    bool loaded = false;
    // The replies come on the connection's thread; the context objects bring
    // them to this one.
    QObject::connect(&create, &brindlex::methods::qt::MeshCreateQObject::meshIdReceived, &create,
                     [&](const brindlex::velmarine::MeshID& id) { mesh = id; });
    QObject::connect(&load, &brindlex::methods::qt::FinishedOrFailedQObject::finished, &load,
                     [&] { loaded = true; });
    // Both handlers are connected by now, so no reply is missed. The load needs the new mesh's id,
    // hence the wait between the two requests.
    create.invoke(connection.jsonRpc());
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return mesh.valid(); }));
    load.invoke(connection.jsonRpc(), mesh, brindlex::InputPath(path.toStdString()));
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return loaded; }));
    return mesh;
}

QString ScanStepsFixture::writeBoxStl(const QString& name, float size) {
    const QString path = home.filePath(name);
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned. A size of 40 gives the corners (-20, -20, 0) and (20, 20, 40).
    std::ofstream(path.toStdString(), std::ios::binary) << scenetest::boxStlBinary(
        QVector3D(-size / 2, -size / 2, 0), QVector3D(size / 2, size / 2, size));
    return path;
}

TitleRecorder::TitleRecorder(std::function<QString()> title) : title_(std::move(title)) {
    // Records the title that is already up before the first event comes.
    look();
    qApp->installEventFilter(this);
}

TitleRecorder::~TitleRecorder() { qApp->removeEventFilter(this); }

QStringList TitleRecorder::titles() {
    // Catches a title that was set after the last event.
    look();
    return titles_;
}

bool TitleRecorder::eventFilter(QObject*, QEvent*) {
    look();
    // False lets the event go on to its receiver.
    return false;
}

void TitleRecorder::look() {
    const QString title = title_();
    // Empty titles and repeats of the last one are skipped: A, A, B, A is kept as A, B, A.
    if (!title.isEmpty() && (titles_.isEmpty() || titles_.back() != title)) titles_ << title;
}

}  // namespace scansteps
