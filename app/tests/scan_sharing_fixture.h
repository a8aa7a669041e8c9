#pragma once

#include "gallerion_standin_client.h"

#include <app_support/program_home.h>

#include <core/preferences.h>
#include <scan/context.h>

#include <testsupport/scoped_env.h>
#include <testsupport/standin.h>
#include <testsupport/temp_dir.h>

#include <brindlex-ui/service/brindlex_qt.h>

#include <json/value.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class EditorGLWidget;

namespace LibZaziv {
class Zaziv;
}

namespace apptest {

// A scanner window's surroundings for the sharing dialogs and flows: a home
// of its own, the web stand-in (trusted, with the sign-in client
// configured), the service stand-in with one connected scanner whose camera
// takes 640 x 480 pictures, the preferences and the window's context.
class ScanSharingTest : public ::testing::Test {
protected:
    // With a view, the window's 3D view shows the scans (it needs an X
    // server with OpenGL).
    explicit ScanSharingTest(
        gallerion_standin::Scenario web = gallerion_standin::Scenario::defaults(),
        bool withView = false);
    ~ScanSharingTest() override;

    // Stores the scenario user's token as the signed-in user's.
    void signIn() { preferences.setGallerionAccessToken(web.token); }
    // Waits until the window's scanner is connected.
    bool scannerConnected();
    // Method and path below the API base of each API request, in order
    // ("POST things/").
    std::vector<std::string> apiCalls();
    // The same without the GET requests.
    std::vector<std::string> apiChanges();
    // A scan: a box of 20 mm.
    static std::shared_ptr<LibZaziv::Zaziv> boxScan();
    // The binary STL of the scan as the backup sends it.
    static std::string stlOf(const LibZaziv::Zaziv& zaziv);

    ProgramHome home;
    GallerionStandinClient web;
    testsupport::TempDir files;
    testsupport::ScopedEnv env;
    testsupport::Standin service;
    brindlex::BrindlexQt connection;
    Preferences preferences;
    std::unique_ptr<EditorGLWidget> view;
    std::unique_ptr<Scan::Context> context;
};

}  // namespace apptest
