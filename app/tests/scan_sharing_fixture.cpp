#include "scan_sharing_fixture.h"

#include <app_support/test_meshes.h>
#include <scan/velmarine_selection.h>

#include <testsupport/qt/wait.h>

#include <zaziv/instance.h>
#include <zaziv/zaziv.h>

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

ScanSharingTest::ScanSharingTest(gallerion_standin::Scenario webScenario)
    : web(std::move(webScenario)),
      service(scannerScenario()),
      preferences(Vantrell::Version(2, 4, 1, 43), nullptr) {
    env.set("GALLERION_CLIENT_ID", gallerion_standin::Scenario::defaultClientId);
    env.set("GALLERION_CLIENT_SECRET_FILE",
            files.write("client-secret",
                        std::string(gallerion_standin::Scenario::defaultClientSecret) + "\n"));
    context = std::make_unique<Scan::Context>(service.address(), connection, &web.manager,
                                              &preferences, nullptr);
    connection.connectToDaemon(*service.clientAddress());
}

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
        if (path.rfind(base, 0) == 0) path = path.substr(base.size());
        calls.push_back(request.method + " " + path);
    }
    return calls;
}

std::vector<std::string> ScanSharingTest::apiChanges() {
    std::vector<std::string> calls;
    for (std::string& call : apiCalls()) {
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
    return out.str();
}

}  // namespace apptest
