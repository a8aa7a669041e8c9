#include "scan_sharing_fixture.h"

#include <app_support/test_meshes.h>
#include <scan/velmarine_selection.h>
#include <view/editorwindow/editor_gl_widget.h>

#include <testsupport/qt/wait.h>

#include <zaziv/instance.h>
#include <zaziv/zaziv.h>

#include <viewkit/ground.h>

#include <QDir>
#include <QGLWidget>

#include <sstream>

namespace apptest {

namespace {

standin::Scenario scannerScenario() {
    Json::Value scanner(Json::objectValue);
    scanner["frame_size"] = Json::Value(Json::arrayValue);
    scanner["frame_size"].append(640);
    scanner["frame_size"].append(480);
    return standin::Scenario::withScanner(scanner);
}

}  // namespace

ScanSharingTest::ScanSharingTest(gallerion_standin::Scenario webScenario, bool withView)
    : web(std::move(webScenario)),
      service(scannerScenario()),
      preferences(Vantrell::Version(2, 4, 1, 43), nullptr) {
    // The things folder the program makes at its start, where scans go.
    QDir().mkpath(home.thingsPath());
    env.set("GALLERION_CLIENT_ID", gallerion_standin::Scenario::defaultClientId);
    env.set("GALLERION_CLIENT_SECRET_FILE",
            files.write("client-secret",
                        std::string(gallerion_standin::Scenario::defaultClientSecret) + "\n"));
    if (withView) {
        // Made on the first test that wants a view and kept until the process ends, so every later
        // view gets the same widget.
        static QGLWidget* shared = new QGLWidget;
        view = std::make_unique<EditorGLWidget>(connection, &preferences, *shared,
                                                Vantrell::Ground::Circle,
                                                Vantrell::Ground::MachineBounds, nullptr);
    }
    context = std::make_unique<Scan::Context>(service.address(), connection, &web.manager,
                                              &preferences, view.get());
    connection.connectToDaemon(*service.clientAddress());
}

// Defaulted here and not in the header, where EditorGLWidget is only declared: unique_ptr needs
// the full type to delete it.
ScanSharingTest::~ScanSharingTest() = default;

bool ScanSharingTest::scannerConnected() {
    return testsupport::qt::waitUntil(
        [this] { return context->velmarineSelection().isConnected(); });
}

std::vector<std::string> ScanSharingTest::apiCalls() {
    const std::string base = web.apiPath("");
    std::vector<std::string> calls;
    for (const auto& request : web.requestsOf(gallerion_standin::Role::Api)) {
        std::string path = request.path;
        // rfind with position 0 matches only at the start. With a base of "/v1/", "/v1/things/"
        // becomes "things/"; a path outside the base stays whole.
        if (path.rfind(base, 0) == 0) path = path.substr(base.size());
        calls.push_back(request.method + " " + path);
    }
    return calls;
}

std::vector<std::string> ScanSharingTest::apiChanges() {
    std::vector<std::string> calls;
    for (std::string& call : apiCalls()) {
        // The strings can be moved out because the loop owns the temporary list from apiCalls.
        if (call.rfind("GET ", 0) != 0) calls.push_back(std::move(call));
    }
    return calls;
}

std::shared_ptr<LibZaziv::Zaziv> ScanSharingTest::boxScan() {
    auto zaziv = std::make_shared<LibZaziv::Zaziv>();
    zaziv->addInstance(LibZaziv::Instance(
        scenetest::boxMesh(QVector3D(0, 0, 0), QVector3D(20, 20, 20), "scan_mesh"),
        LibZaziv::Transform(), LibZaziv::Construction()));
    return zaziv;
}

std::string ScanSharingTest::stlOf(const LibZaziv::Zaziv& zaziv) {
    std::ostringstream out;
    zaziv.writeStlBinary(&out);
    // The string keeps its length, so zero bytes in the binary data do not cut it short.
    return out.str();
}

}  // namespace apptest
